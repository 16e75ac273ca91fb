// Paints the seals that ship with the program and writes their list:
//
//   kolta_make_default_seals FOLDER
//
// FOLDER receives approved.png, checked.png, released.png and SealsData.xml, which a first start
// copies into the user's seal folder. Each seal is a red stamp on white (white is the seals'
// transparent colour): a double oval ring around its word, with a star on either side.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct Seal {
    int id;
    const char* word;
    const char* file;
    QColor colour;
};

constexpr int kWidth = 240;
constexpr int kHeight = 120;

QPolygonF Star(QPointF centre, double radius) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? radius * 0.42 : radius;
        star << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    return star;
}

QImage Paint(const Seal& seal) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(seal.colour, 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(4, 4, kWidth - 8, kHeight - 8));
    painter.setPen(QPen(seal.colour, 2));
    painter.drawEllipse(QRectF(13, 13, kWidth - 26, kHeight - 26));
    // The word as large as fits between the stars.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 105);
    const QString word = QString::fromLatin1(seal.word).toUpper();
    const double room = kWidth - 96;
    font.setPixelSize(30);
    const double wide = QFontMetricsF(font).horizontalAdvance(word);
    if (wide > room) font.setPixelSize(std::max(12, int(30 * room / wide)));
    painter.setFont(font);
    painter.setPen(seal.colour);
    painter.drawText(QRectF(0, 0, kWidth, kHeight), Qt::AlignCenter, word);
    painter.setPen(Qt::NoPen);
    painter.setBrush(seal.colour);
    painter.drawPolygon(Star(QPointF(34, kHeight / 2.0), 10));
    painter.drawPolygon(Star(QPointF(kWidth - 34, kHeight / 2.0), 10));
    // A thin rule above and below the word.
    painter.setPen(QPen(seal.colour, 2));
    painter.drawLine(QPointF(54, 36), QPointF(kWidth - 54, 36));
    painter.drawLine(QPointF(54, kHeight - 36), QPointF(kWidth - 54, kHeight - 36));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kolta_make_default_seals FOLDER\n", stderr);
        return 2;
    }
    // Drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "kolta_make_default_seals: cannot create %s\n", argv[1]);
        return 1;
    }
    const Seal seals[] = {{1, "Approved", "approved.png", QColor(200, 24, 24)},
                          {2, "Checked", "checked.png", QColor(24, 72, 180)},
                          {3, "Released", "released.png", QColor(20, 130, 50)}};
    QByteArray list =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
        "<SealsData Version=\"1.0\">\n    <SealsList>\n";
    for (const Seal& seal : seals) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(seal.file);
        if (!Paint(seal).save(path, "PNG")) {
            std::fprintf(stderr, "kolta_make_default_seals: cannot write %s\n", qPrintable(path));
            return 1;
        }
        list += QStringLiteral(
                    "        <Seal ID=\"%1\" Type=\"png\" Name=\"%2\" Path=\"%3\" Width=\"%4\" "
                    "Height=\"%5\" DefaultPicture=\"1\" />\n")
                    .arg(seal.id)
                    .arg(QLatin1String(seal.word), QLatin1String(seal.file))
                    .arg(kWidth)
                    .arg(kHeight)
                    .toUtf8();
    }
    list += "    </SealsList>\n</SealsData>\n";
    QFile out(folder + QStringLiteral("/SealsData.xml"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(list) != list.size()) {
        std::fprintf(stderr, "kolta_make_default_seals: cannot write %s/SealsData.xml\n", argv[1]);
        return 1;
    }
    return 0;
}
