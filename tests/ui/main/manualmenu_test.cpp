// Help > Operator's Manual hands the PDF to the desktop's reader, as Setup does; where the
// desktop has none, or the manual is nowhere, the operator is told so.
#include <QFileInfo>

#include "support/mainformfixture.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

TEST_F(MainFormTest, TheManualOpensInTheDesktopsReader)
{
    Start();
    Find("Manual1")->trigger();
    // The tests run beside the program, where the build renders the manual.
    ASSERT_EQ(platform.opened.size(), 1u) << platform.messageTexts().join('|').toStdString();
    const QFileInfo manual(platform.opened[0].toLocalFile());
    EXPECT_EQ(manual.fileName(), QStringLiteral("ZORVEK-WIN.pdf"));
    EXPECT_TRUE(manual.isFile());
    EXPECT_TRUE(platform.messageTexts().isEmpty());
}

TEST_F(MainFormTest, NoReaderForTheManualIsToldWithWhereItIs)
{
    Start();
    platform.startSucceeds = false;
    Find("Manual1")->trigger();
    ASSERT_EQ(platform.messageTexts().size(), 1);
    EXPECT_TRUE(platform.messageTexts()[0].startsWith(QStringLiteral("No program is set up to open PDF files.")));
    EXPECT_TRUE(platform.messageTexts()[0].endsWith(QStringLiteral("ZORVEK-WIN.pdf")));
}

} // namespace
} // namespace zorvek
