/*
 * Checks how the menu window looks, both by drawing it into an image and by asking its widgets.
 * Two tables hold what is expected in window coordinates: single pixels at the edges of the drawn
 * shapes, and texts with their font size and the box they belong in. The tests walk these tables,
 * then look at the gray highlight under the pointer and at overlaps between labels.
 */
#include "support/setupformfixture.h"

#include <QImage>

namespace zorvek::testkit {
namespace {

const QColor black(0, 0, 0), white(255, 255, 255), box(57, 82, 132), navy(0, 0, 128), gray(128, 128, 128);

// Samples on both sides of an edge fix its place. The header frame is black at (9, 10) and its
// interior starts at (10, 11), so moving the header by one pixel along both axes changes at least
// one sampled color.
struct Pixel {
    const char* What;
    QPoint At;
    QColor Color;
};

// Window pixels at the edges of the frames, boxes and buttons (the page starts at 2, 2).
const Pixel pixels[] = {
    {"window frame top left", {0, 0}, black},
    {"window frame inner corner", {1, 1}, black},
    {"window frame bottom right", {511, 355}, black},
    {"page top left", {2, 2}, white},
    {"page bottom right", {509, 353}, white},
    {"header frame", {8, 9}, black},
    {"header frame inner", {9, 10}, black},
    {"header interior", {10, 11}, box},
    {"header interior far corner", {499, 80}, box},
    {"header frame far corner", {501, 82}, black},
    {"page right of header", {502, 40}, white},
    {"page below header", {100, 83}, white},
    {"install frame", {9, 87}, black},
    {"install interior", {11, 89}, box},
    {"install frame right", {249, 150}, black},
    {"page between install and manual", {252, 150}, white},
    {"manual frame", {256, 87}, black},
    {"manual interior", {258, 89}, box},
    {"manual frame far corner", {502, 226}, black},
    {"page right of manual", {503, 150}, white},
    {"contact frame", {9, 234}, black},
    {"contact interior", {11, 236}, box},
    {"contact frame far corner", {502, 346}, black},
    {"page below contact", {100, 347}, white},
    {"install button frame", {35, 153}, black},
    {"install button face", {37, 155}, navy},
    {"install button face far corner", {225, 183}, navy},
    {"install button frame far corner", {227, 185}, black},
    {"install interior below button", {228, 186}, box},
    {"manual button frame", {282, 153}, black},
    {"manual button face", {284, 155}, navy},
    {"manual button face far corner", {472, 183}, navy},
    {"exit button frame", {217, 315}, black},
    {"exit button face", {219, 317}, navy},
    {"exit button face far corner", {287, 337}, navy},
    {"exit button frame far corner", {289, 339}, black},
    {"rule line start", {51, 308}, white},
    {"rule line end", {459, 308}, white},
    {"before rule line", {50, 308}, box},
    {"after rule line", {460, 308}, box},
    {"above rule line", {51, 307}, box},
    {"below rule line", {51, 309}, box},
};

struct Text {
    const char* Text;
    // Compared with QFont::pixelSize, which is -1 for a font sized in points, so the labels must
    // set their size in pixels.
    int Pixels;
    QRect Box; // window rectangle of the box interior that holds the text
};

// Interiors without their frames. The last column of a QRect is left + width - 1: the header ends
// at x 10 + 490 - 1 = 499 and y 11 + 70 - 1 = 80, the far corner listed in the pixel table.
const QRect header(10, 11, 490, 70), install(11, 89, 237, 136), manual(258, 89, 243, 136),
    contact(11, 236, 490, 109);

const Text texts[] = {
    {"Ostrel ZORVEK-WIN v2.0.1", 27, header},
    {"Software and Manual CDROM", 16, header},
    {"Installation Software", 16, install},
    {"for Windows", 11, install},
    {" Manual", 16, manual},
    {"(Requires Acrobat Reader)", 11, manual},
    {"Ostrel Communications Corp.", 16, contact},
    {"1200 Antenna Way", 11, contact},
    {"P.O. Box 4410", 11, contact},
    {"Ostrel Bay, WI 00000", 11, contact},
    {"Phone: (608) 555-0142", 11, contact},
    {"FAX: (608) 555-0143", 11, contact},
    {"Internet:", 11, contact},
    {"www.ostrel.example", 11, contact},
};

using MenuLayout = FormFixture;

TEST_F(MenuLayout, FramesBoxesAndButtonsSitWhereTheLayoutPutsThem)
{
    const QImage image = form_->grab().toImage();
    // Has to hold before pixels are read, because the table assumes one image pixel per window
    // unit. At a scale factor of 2 the image would be 1024 by 712 and the samples would miss their
    // targets.
    ASSERT_EQ(image.size(), QSize(512, 356));
    for (const Pixel& p : pixels)
        EXPECT_EQ(image.pixelColor(p.At), p.Color) << p.What;

    // Set ZORVEK_SETUP_SCREENSHOT to a file name to keep a picture of the window.
    if (const QString shot = qEnvironmentVariable("ZORVEK_SETUP_SCREENSHOT"); !shot.isEmpty()) {
        EXPECT_TRUE(image.save(shot));
    }
}

TEST_F(MenuLayout, ButtonUnderThePointerIsDrawnGray)
{
    moveTo(exitButton);
    const QImage image = form_->grab().toImage();
    // The table above expects navy at this same pixel while the pointer is elsewhere. The install
    // button's face shows that the gray does not spread to it.
    EXPECT_EQ(image.pixelColor(219, 317), gray);
    EXPECT_EQ(image.pixelColor(37, 155), navy);
}

TEST_F(MenuLayout, TextsAreWhiteBoldAndInsideTheirBoxes)
{
    for (const Text& t : texts) {
        SCOPED_TRACE(t.Text);
        const QLabel* l = label(t.Text);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->font().pixelSize(), t.Pixels);
        EXPECT_TRUE(l->font().bold());
        EXPECT_EQ(l->palette().color(QPalette::WindowText), white);
        // mapTo gives window coordinates whatever the label's parent is. The whole label must fit,
        // not just its letters; it may touch the box's edge from inside.
        EXPECT_TRUE(t.Box.contains(QRect(l->mapTo(form_.get(), QPoint(0, 0)), l->size())));
    }
    for (const auto& [button, caption] : {std::pair{form_->ZORVEKWinInstall, "Install ZORVEK-Win"},
                                          std::pair{form_->ZORVEKWinManual, "ZORVEK-Win Operation"},
                                          std::pair{form_->Exit, "Exit"}}) {
        EXPECT_EQ(button->caption(), caption);
        EXPECT_EQ(button->font().pixelSize(), 15);
        EXPECT_TRUE(button->font().bold());
    }
}

TEST_F(MenuLayout, TextsDoNotOverlapOneAnother)
{
    const auto labels = form_->findChildren<QLabel*>();
    // Starting j at i + 1 compares each pair once: 4 labels would give 6 comparisons.
    for (qsizetype i = 0; i < labels.size(); ++i)
        for (qsizetype j = i + 1; j < labels.size(); ++j) {
            const QRect a(labels[i]->mapTo(form_.get(), QPoint(0, 0)), labels[i]->size());
            const QRect b(labels[j]->mapTo(form_.get(), QPoint(0, 0)), labels[j]->size());
            // Rectangles intersect only if they share a pixel, so a label whose last row is y 20
            // may have a neighbour starting at y 21.
            EXPECT_FALSE(a.intersects(b)) << labels[i]->text().toStdString() << " / "
                                          << labels[j]->text().toStdString();
        }
}

} // namespace
} // namespace zorvek::testkit
