#include "app/process_start.h"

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
    const locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", locale_t{});
    if (numeric == locale_t{}) return DecimalSeparator(".");
    std::string radix = ::nl_langinfo_l(RADIXCHAR, numeric);
    ::freelocale(numeric);
    return DecimalSeparator(radix.empty() ? "." : radix);
}

}  // namespace brevanta
