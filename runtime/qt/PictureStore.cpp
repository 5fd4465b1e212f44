#include "runtime/qt/PictureStore.h"

#include <QImageReader>
#include <QPainter>

#include <malloc.h>

namespace qtrt {

PictureStore::PictureStore(QString prefix) : prefix_(std::move(prefix)) {}

PictureStore::Entry& PictureStore::entry(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        it = entries_.emplace(name, Entry{}).first;
        QImageReader reader(prefix_ + QString::fromStdString(name));
        it->second.size = reader.size();
        const QImage::Format f = reader.imageFormat();
        it->second.opaque = f != QImage::Format_Invalid &&
                            QImage::toPixelFormat(f).alphaUsage() == QPixelFormat::IgnoresAlpha;
    }
    return it->second;
}

QSize PictureStore::size(const std::string& name) { return entry(name).size; }

bool PictureStore::opaque(const std::string& name) { return entry(name).opaque; }

const QPixmap& PictureStore::whole(const std::string& name) {
    Entry& e = entry(name);
    if (e.whole.isNull()) e.whole = QPixmap(prefix_ + QString::fromStdString(name));
    return e.whole;
}

const QPixmap& PictureStore::band(const std::string& name, Entry& e, int first) {
    auto it = e.bands.find(first);
    if (it == e.bands.end()) {
        QImageReader reader(prefix_ + QString::fromStdString(name));
        reader.setClipRect(QRect(0, first, e.size.width(), std::min(BandRows, e.size.height() - first)));
        it = e.bands.emplace(first, QPixmap::fromImage(reader.read())).first;
    }
    return it->second;
}

void PictureStore::draw(QPainter& p, const std::string& name, QPoint at, const QRect& clip, const QRect& view) {
    Entry& e = entry(name);
    const QRect placed(at, e.size);
    const QRect need = clip & placed;
    if (e.size.height() <= TallRows) {
        if (!need.isEmpty()) p.drawPixmap(need.topLeft(), whole(name), need.translated(-at));
        return;
    }
    if (!need.isEmpty()) {
        const int top = need.top() - at.y(), bottom = need.bottom() - at.y();
        for (int first = top / BandRows * BandRows; first <= bottom; first += BandRows) {
            const QPixmap& b = band(name, e, first);
            const QRect part = need & QRect(at + QPoint(0, first), b.size());
            p.drawPixmap(part.topLeft(), b, part.translated(-at - QPoint(0, first)));
        }
    }
    // Bands scrolled out of view go.
    const QRect keep = view & placed;
    for (auto it = e.bands.begin(); it != e.bands.end();) {
        const QRect r(at + QPoint(0, it->first), it->second.size());
        if (keep.intersects(r)) ++it;
        else it = e.bands.erase(it);
    }
}

void PictureStore::keepOnly(const std::set<std::string>& shown) {
    bool dropped = false;
    for (auto& [name, e] : entries_) {
        if (shown.count(name) || (e.whole.isNull() && e.bands.empty())) continue;
        e.whole = QPixmap();
        e.bands.clear();
        dropped = true;
    }
    // Hand the freed pixels back to the system now, not at some later allocation.
    if (dropped) malloc_trim(0);
}

qint64 PictureStore::bytesHeld() const {
    qint64 n = 0;
    for (const auto& [name, e] : entries_) {
        if (!e.whole.isNull()) n += qint64(e.whole.width()) * e.whole.height() * e.whole.depth() / 8;
        for (const auto& [first, b] : e.bands) n += qint64(b.width()) * b.height() * b.depth() / 8;
    }
    return n;
}

} // namespace qtrt
