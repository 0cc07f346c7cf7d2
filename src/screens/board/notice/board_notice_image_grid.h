#pragma once

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

class QToolButton;

// One picture of the notice form's image grid.
struct BoardGridImage
{
    QString source; // public address or local path
    QString name;
};

// A square cell of the grid: the picture (cropped to the square), a thin grey frame, the
// broken-image icon when it cannot be loaded, and a small round remove button on its corner.
class BoardNoticeImageCell : public QAbstractButton
{
    Q_OBJECT

public:
    BoardNoticeImageCell(const BoardGridImage &image, QWidget *parent);
    ~BoardNoticeImageCell() override;

    void setThumbnail(const QImage &image, bool failed);
    bool hasThumbnail() const { return !m_thumbnail.isNull(); }
    bool hasFailed() const { return m_failed; }
    QToolButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void placeRemoveButton();

    QImage m_thumbnail;
    bool m_failed = false;
    QToolButton *m_remove = nullptr;
};

// Four columns of square cells, 8 pixels apart: one per picture, then the add cell. As tall as
// its rows; thumbnails are decoded at cell size off the UI thread (or read from the disk cache
// for stored pictures seen before), painted as each arrives and kept while the grid lives.
class BoardNoticeImageGrid : public QWidget
{
    Q_OBJECT

public:
    explicit BoardNoticeImageGrid(QWidget *parent = nullptr);

    void setImages(const QList<BoardGridImage> &images);
    QList<BoardNoticeImageCell *> cells() const { return m_cells; }
    QAbstractButton *addButton() const { return m_add; }
    bool allThumbnailsSettled() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int columns = 4;
    static constexpr int spacing = 8;
    // Decoded at most this large: the cell at the form's widest, on a 2x screen.
    static constexpr int thumbnailPixels = 280;

Q_SIGNALS:
    void imageClicked(int index);
    void removeClicked(int index);
    void addClicked();
    void thumbnailsSettled();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void requestThumbnail(const QString &source);
    int cellSize(int width) const;

    QList<BoardNoticeImageCell *> m_cells;
    QAbstractButton *m_add = nullptr;
    struct Thumb
    {
        QImage image;
        bool failed = false;
        bool done = false;
    };
    QHash<QString, Thumb> m_thumbs;
};
