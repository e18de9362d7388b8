#include "platform/dialogs.h"
#include "support/testenv.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

// A box that no script answers fails the test at once instead of waiting for
// a hand that never comes.
TEST(Unanswered, ABoxWithoutAScriptFailsTheTestAndIsNotShown) {
    EXPECT_NONFATAL_FAILURE(platform::MsgBox(QStringLiteral("だれも答えない")), "だれも答えない");
    EXPECT_NONFATAL_FAILURE(platform::InputBox(QStringLiteral("名前は？")), "名前は？");
}

// Temporary drives that cannot be made stop the test: nothing is written in
// the current folder or the real drives.
TEST(Unanswered, TemporaryDrivesThatCannotBeMadeStopTheTest) {
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/dev/null/nowhere");
    EXPECT_THROW(testenv::TempDrives drives, std::runtime_error);
    qputenv("TMPDIR", previous);
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/c")));
}
