/*
 * Checks how the default application for a file type is found from the desktop's list files. Each
 * case writes a small tree of lists, caches and desktop entries under a scratch root, then asks
 * for the PDF handler with the search folders pointing into that tree. The answer is a desktop
 * entry's id, or empty if nothing suitable is installed.
 */
#include "mimeappslists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zorvek::testkit {
namespace {

struct File {
    const char* Path; // under the scratch root: config/..., etc/..., home/..., usr/...
    const char* Text;
};

struct ListCase {
    const char* Name;
    // The order has no effect, as all files are written before the lookup; precedence comes from
    // their paths.
    std::vector<File> Files;
    const char* Expected;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Neither entry has a MimeType line, so it only counts as installed. A case that finds one of them
// must have got there through a list or a cache.
const File evince{"usr/applications/evince.desktop", "[Desktop Entry]\nName=Evince\n"};
const File okular{"home/applications/okular.desktop", "[Desktop Entry]\nName=Okular\n"};

class MimeAppsLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(MimeAppsLists, FindsTheInstalledDefaultForPdf)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const File& f : GetParam().Files) {
        const QString path = root.filePath(f.Path);
        // Opening a file for writing does not create its folders, so they are made first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.Text);
    }
    // Order matters here: config is searched before etc, so the user's list wins over the
    // system's. The name gnome makes gnome-mimeapps.list count, ahead of the plain mimeapps.list
    // in the same folder.
    const MimeAppsDirs dirs{{root.filePath("config"), root.filePath("etc")},
                            {root.filePath("home"), root.filePath("usr")},
                            {"gnome"}};
    // Qt treats a null and an empty QString as equal, so either one satisfies a case that expects
    // nothing.
    EXPECT_EQ(defaultApplicationFromLists("application/pdf", dirs), QString(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MimeAppsLists,
    ::testing::Values(
        ListCase{"NothingRegistered", {evince}, ""},
        ListCase{"UserDefault", {evince, {"config/mimeapps.list", "[Default Applications]\napplication/pdf=evince.desktop;\n"}},
                 "evince.desktop"},
        ListCase{"DefaultOfOtherTypeOnly",
                 {evince, {"config/mimeapps.list", "[Default Applications]\napplication/pdfx=evince.desktop\nimage/png=evince.desktop\n"}},
                 ""},
        ListCase{"DefaultInOtherSectionOnly",
                 {evince, {"config/mimeapps.list", "[Something Else]\napplication/pdf=evince.desktop\n"}}, ""},
        ListCase{"DefaultNotInstalledFallsBackToCache",
                 {evince,
                  {"config/mimeapps.list", "[Default Applications]\napplication/pdf=gone.desktop\n"},
                  {"usr/applications/mimeinfo.cache", "[MIME Cache]\napplication/pdf=gone.desktop;evince.desktop;\n"}},
                 "evince.desktop"},
        ListCase{"UserListBeforeSystemList",
                 {evince, okular,
                  {"config/mimeapps.list", "[Default Applications]\napplication/pdf=okular.desktop\n"},
                  {"etc/mimeapps.list", "[Default Applications]\napplication/pdf=evince.desktop\n"}},
                 "okular.desktop"},
        ListCase{"DesktopListBeforeGenericList",
                 {evince, okular,
                  {"config/gnome-mimeapps.list", "[Default Applications]\napplication/pdf=evince.desktop\n"},
                  {"config/mimeapps.list", "[Default Applications]\napplication/pdf=okular.desktop\n"}},
                 "evince.desktop"},
        ListCase{"ListInApplicationsFolder",
                 {evince, {"usr/applications/mimeapps.list", "# system\n[Default Applications]\napplication/pdf=evince.desktop\n"}},
                 "evince.desktop"},
        ListCase{"AddedAssociation",
                 {okular, {"config/mimeapps.list", "[Added Associations]\napplication/pdf=okular.desktop;\n"}},
                 "okular.desktop"},
        ListCase{"RemovedAssociationHidesCacheEntry",
                 {evince,
                  {"config/mimeapps.list", "[Removed Associations]\napplication/pdf=evince.desktop;\n"},
                  {"usr/applications/mimeinfo.cache", "[MIME Cache]\napplication/pdf=evince.desktop;\n"}},
                 ""},
        ListCase{"DesktopEntryWithoutCache",
                 {{"usr/applications/kde4/okular.desktop", "[Desktop Entry]\nMimeType=image/png;application/pdf;\n"}},
                 "kde4-okular.desktop"},
        ListCase{"DefaultNamingEntryInSubfolder",
                 {{"usr/applications/kde4/okular.desktop", "[Desktop Entry]\nName=Okular\n"},
                  {"config/mimeapps.list", "[Default Applications]\napplication/pdf=kde4-okular.desktop\n"}},
                 "kde4-okular.desktop"},
        ListCase{"DesktopEntryForOtherType",
                 {{"usr/applications/viewer.desktop", "[Desktop Entry]\nMimeType=application/postscript;\n"}}, ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

} // namespace
} // namespace zorvek::testkit
