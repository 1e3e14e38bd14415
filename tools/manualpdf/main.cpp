// manualpdf: renders the operator's manual (a folder of Markdown chapters) to one PDF.
//   manualpdf [--title T] [--subtitle S] [--version V] [--pictures DIR] <manual folder> <output.pdf>
// Runs without a display: it only lays text out and writes a file.
#include <QCommandLineParser>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

#include "manualsource.h"
#include "pdfrenderer.h"

namespace {

// The manual is set in the Liberation fonts (Debian's fonts-liberation, which
// scripts/install-deps brings) and nothing else: fontconfig is given a configuration that
// knows only their folder, so a desktop with more fonts (or other defaults for "monospace")
// lays the pages out exactly as a bare build machine does.
const char* const kFontFolder = "/usr/share/fonts/truetype/liberation";
// All eight faces are required. The family check in main would not notice a missing bold or
// italic, which would be replaced without an error and change the widths of lines.
const char* const kFontFiles[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                  "LiberationSans-Italic.ttf",  "LiberationSans-BoldItalic.ttf",
                                  "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf",
                                  "LiberationMono-Italic.ttf",  "LiberationMono-BoldItalic.ttf"};

// Must run before the QGuiApplication is made, as fontconfig reads FONTCONFIG_FILE when it starts
// up. The folder given has to last as long as the application, because the configuration and the
// font cache live in it.
bool PinFonts(const QTemporaryDir& scratch)
{
    for (const char* file : kFontFiles) {
        if (!QFile::exists(QStringLiteral("%1/%2").arg(QLatin1String(kFontFolder), QLatin1String(file)))) {
            std::fprintf(stderr, "manualpdf: %s/%s is missing (Debian package fonts-liberation; run scripts/install-deps)\n",
                         kFontFolder, file);
            return false;
        }
    }
    QFile config(scratch.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly)) return false;
    // Both places are filled in by one arg call, so a % sign in the scratch path is not taken for
    // a placeholder. The cache goes into the scratch folder too, which keeps the user's own font
    // cache out of the run.
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                "<fontconfig>\n  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n</fontconfig>\n")
                     .arg(QLatin1String(kFontFolder), scratch.filePath(QStringLiteral("cache")))
                     .toUtf8());
    // Closing writes out what is still buffered, so fontconfig finds the file complete.
    config.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Only a default: a platform set by the caller stays. The application's constructor loads the
    // platform plugin, so this cannot come later.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before app, and so removed only after app is destroyed.
    const QTemporaryDir scratch;
    if (!scratch.isValid() || !PinFonts(scratch)) return 1;
    QGuiApplication app(argc, argv);
    // QFont accepts a family that is not there and quietly uses another; QFontInfo names the font
    // really used.
    for (const QString& family : {manualpdf::kBodyFamily, manualpdf::kCodeFamily}) {
        if (QFontInfo(QFont(family)).family() != family) {
            std::fprintf(stderr, "manualpdf: the font %s is not found\n", qPrintable(family));
            return 1;
        }
    }
    QGuiApplication::setApplicationName(QStringLiteral("manualpdf"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the operator's manual to PDF."));
    parser.addHelpOption();
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Title of the manual."),
                                   QStringLiteral("text"), QStringLiteral("ZORVEK-Win Operation"));
    const QCommandLineOption subtitle(QStringLiteral("subtitle"), QStringLiteral("Line under the title."),
                                      QStringLiteral("text"),
                                      QStringLiteral("Operator's manual of the ZORVEK radioteletype terminal"));
    // Has no default: left out, it is empty and the title page gets no version line.
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Program version shown."),
                                     QStringLiteral("text"));
    const QCommandLineOption pictures(QStringLiteral("pictures"),
                                      QStringLiteral("Folder of drawn pictures, looked in first by file name."),
                                      QStringLiteral("folder"));
    parser.addOptions({title, subtitle, version, pictures});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of the Markdown chapters."));
    parser.addPositionalArgument(QStringLiteral("pdf"), QStringLiteral("PDF file to write."));
    // Ends the program by itself for --help or an unknown option.
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // Wrong usage returns 2; failures of the work itself return 1.
    if (args.size() != 2) {
        std::fputs("manualpdf: give the manual folder and the PDF file\n", stderr);
        return 2;
    }

    // Errors in reading chapters and in rendering arrive here as exceptions. RenderPdf writes to a
    // .part file and replaces the output only when that is finished, so an error during layout
    // leaves an earlier PDF in place.
    try {
        const QStringList chapters = manualpdf::ChapterFiles(args[0]);
        // ChapterFiles does not throw for a folder without chapters, nor for an ORDER of nothing
        // but comments; it returns an empty list.
        if (chapters.isEmpty()) {
            std::fprintf(stderr, "manualpdf: no chapters in %s\n", qPrintable(args[0]));
            return 1;
        }
        manualpdf::RenderPdf(manualpdf::ManualMarkdown(chapters, parser.value(pictures)),
                             {parser.value(title), parser.value(subtitle), parser.value(version)}, args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "manualpdf: %s\n", e.what());
        return 1;
    }
    return 0;
}
