#include "logo.h"

#include <QPainter>
#include <QPainterPath>

namespace zorvek {

// A ring for the "O" of Ostrel, crossed by a keyed teleprinter signal and radiating to the right.
QPixmap makerLogo()
{
    QPixmap logo(81, 57);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(Qt::white, 5));
    p.drawEllipse(QRectF(6.5, 5.5, 45, 45));

    QPainterPath signal;
    signal.moveTo(2, 33);
    const qreal marks[] = {10, 16, 22, 34, 40, 52};
    bool high = false;
    for (qreal x : marks) {
        signal.lineTo(x, high ? 22 : 33);
        high = !high;
        signal.lineTo(x, high ? 22 : 33);
    }
    signal.lineTo(58, 33);
    p.setPen(QPen(QColor(255, 204, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(signal);

    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const qreal r = 7 + 7 * i;
        p.drawArc(QRectF(57 - r, 28 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
    return logo;
}

} // namespace zorvek
