// GoogleTest entry for suites that open price files without a QApplication.
#include <gtest/gtest.h>

#include "price_store/sqlite_process.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    brevanta::SetUpSqlite();
    return RUN_ALL_TESTS();
}
