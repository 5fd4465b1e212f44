// The window's pictures, decoded when first drawn and dropped once nothing
// shown uses them. Tall pictures are decoded in bands, only those in view,
// so a scrolling help picture costs a few bands, not its whole height.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

#include <map>
#include <set>
#include <string>

class QPainter;

namespace qtrt {

class PictureStore {
public:
    // Pictures taller than this are held in bands of BandRows rows.
    static constexpr int TallRows = 1024;
    static constexpr int BandRows = 128;

    explicit PictureStore(QString prefix = QStringLiteral(":/assets/"));

    QSize size(const std::string& name);
    // True when the picture has no transparent pixels, so nothing beneath it shows.
    bool opaque(const std::string& name);
    // The picture whole, for icons and the small pictures.
    const QPixmap& whole(const std::string& name);
    // Draws what lies in clip of the picture placed with its top-left at at.
    // Of a tall picture only the bands that meet view are kept afterwards.
    void draw(QPainter& p, const std::string& name, QPoint at, const QRect& clip, const QRect& view);
    // Forgets the pixels of every picture not named.
    void keepOnly(const std::set<std::string>& shown);
    // Bytes of decoded pixels held now.
    qint64 bytesHeld() const;

private:
    struct Entry {
        QSize size;
        bool opaque = false;
        QPixmap whole;
        std::map<int, QPixmap> bands;  // by first row
    };
    Entry& entry(const std::string& name);
    const QPixmap& band(const std::string& name, Entry& e, int first);

    QString prefix_;
    std::map<std::string, Entry> entries_;
};

} // namespace qtrt
