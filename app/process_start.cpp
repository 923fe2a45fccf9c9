#include "app/process_start.h"

#include <clocale>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace brevanta {

void OpenStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the one just found closed.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened != fd && opened >= 0) ::close(opened);
    }
}

DecimalSeparator LocaleDecimalSeparator() {
    // Through setlocale, put back as it was: glibc's newlocale() of the
    // user's locale keeps 33 bytes that freelocale() never gives back.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string was = current != nullptr ? current : "C";
    std::string radix = std::setlocale(LC_NUMERIC, "") != nullptr ? std::localeconv()->decimal_point : ".";
    std::setlocale(LC_NUMERIC, was.c_str());
    return DecimalSeparator(radix.empty() ? "." : radix);
}

}  // namespace brevanta
