// manualpdf: renders the operator's manual (a folder of Markdown chapters) to one PDF.
//   manualpdf [--title T] [--subtitle S] [--version V] [--pictures DIR] <manual folder> <output.pdf>
// Runs without a display: it only lays text out and writes a file.
#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

#include "manualsource.h"
#include "pdfrenderer.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("manualpdf"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the operator's manual to PDF."));
    parser.addHelpOption();
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Title of the manual."),
                                   QStringLiteral("text"), QStringLiteral("ZORVEK-Win Operation"));
    const QCommandLineOption subtitle(QStringLiteral("subtitle"), QStringLiteral("Line under the title."),
                                      QStringLiteral("text"),
                                      QStringLiteral("Operator's manual of the ZORVEK radioteletype terminal"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Program version shown."),
                                     QStringLiteral("text"));
    const QCommandLineOption pictures(QStringLiteral("pictures"),
                                      QStringLiteral("Folder of drawn pictures, looked in first by file name."),
                                      QStringLiteral("folder"));
    parser.addOptions({title, subtitle, version, pictures});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of the Markdown chapters."));
    parser.addPositionalArgument(QStringLiteral("pdf"), QStringLiteral("PDF file to write."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        std::fputs("manualpdf: give the manual folder and the PDF file\n", stderr);
        return 2;
    }

    try {
        const QStringList chapters = manualpdf::ChapterFiles(args[0]);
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
