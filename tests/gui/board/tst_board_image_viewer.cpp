/*
 * Checks CustomImageViewer and the image loading functions on pictures written into a temporary
 * directory, plus one served by FakeHttpServer. One WindowHost attached to the Navigator lives for
 * the whole run. init resets the stack to a blank page before each test, and open pushes a viewer
 * above it and waits until it is exposed. The decode tests call loadImage and decodeImage directly
 * through QCoro::waitFor, without any viewer. writeImage and pngClaiming supply the inputs: filled
 * images in a chosen format and orientation, and PNGs with forged sizes.
 */
#include "components/custom_image_viewer/custom_image_viewer.h"
#include "components/custom_image_viewer/image_loader.h"
#include "components/custom_image_viewer/zoomable_image_view.h"

#include "fake_http_server.h"

#include "config/env_config.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/window_host.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QCoroTask>

using namespace Qt::StringLiterals;

// The image viewer on local pictures: the title, the previous/next buttons at both ends, paging,
// a picture that cannot be decoded, and how pictures are decoded.
class BoardImageViewerTest : public QObject
{
    Q_OBJECT

private:
    // A real small PNG whose header claims another size (the checksum made to match).
    static QByteArray pngClaiming(quint32 width, quint32 height)
    {
        // Starts from a genuine 4x4 PNG, so everything except the size fields in IHDR stays valid.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QByteArray png = buffer.data();
        // Writes v big-endian at byte offset at, which is how PNG stores its integers.
        auto put = [&png](int at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                png[at + i] = char((v >> (24 - 8 * i)) & 0xff);
        };
        // After the 8-byte signature, IHDR's length and type take bytes 8 to 15, so width sits at
        // 16 and height at 20.
        put(16, width);
        put(20, height);
        // Recomputes the reflected CRC-32 bit by bit over the chunk type and the 13 data bytes
        // (bytes 12 to 28). The mask 0u - (crc & 1u) is all ones when the low bit is set and zero
        // otherwise. The inverted result goes at 29, so the chunk still passes its checksum.
        quint32 crc = 0xffffffffu;
        for (int i = 12; i < 29; ++i) {
            crc ^= quint8(png[i]);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        put(29, ~crc);
        return png;
    }

    // Lives for the whole run, and the Navigator is attached to it once in initTestCase.
    std::unique_ptr<WindowHost> m_host;
    QTemporaryDir m_dir;
    // Three fixtures shared by the paging and decode tests: 300x200 red, 200x300 green and 50x50
    // blue.
    QList<ViewerImage> m_images;

    // Goes through QImageWriter so that both the format and a transformation can be chosen. For
    // JPEG the transformation is stored as the orientation tag rather than applied to the pixels.
    // A failed write aborts.
    QString writeImage(const QString &name, QSize size, QColor colour, const QByteArray &format = "PNG",
                       QImageIOHandler::Transformations transform = QImageIOHandler::TransformationNone)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(name);
        QImageWriter writer(path, format);
        writer.setTransformation(transform);
        if (!writer.write(image))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Returns null when the current page is not a viewer. It waits for exposure only when a viewer
    // is shown, so the isVisible checks see a laid-out window.
    CustomImageViewer *open(int index, const QList<ViewerImage> &images)
    {
        Navigator::instance().push([index, images] { return new CustomImageViewer(index, images); });
        auto *viewer = qobject_cast<CustomImageViewer *>(Navigator::instance().currentPage());
        if (viewer)
            QTest::qWaitForWindowExposed(m_host.get());
        return viewer;
    }

    static QToolButton *button(CustomImageViewer *viewer, const QString &name)
    {
        return viewer->findChild<QToolButton *>(name);
    }
    static QString title(CustomImageViewer *viewer)
    {
        return viewer->findChild<QLabel *>(u"imageViewerTitleLabel"_s)->text();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_host = std::make_unique<WindowHost>();
        m_host->resize(1000, 700);
        m_host->show();
        Navigator::instance().attach(m_host.get());
        m_images = {{writeImage(u"a.png"_s, {300, 200}, Qt::red), u"a.png"_s},
                    {writeImage(u"b.png"_s, {200, 300}, Qt::green), u"b.png"_s},
                    {writeImage(u"c.png"_s, {50, 50}, Qt::blue), u"c.png"_s}};
    }

    void init()
    {
        // Every test starts from one blank page, so pageCount is 2 while a viewer is open.
        Navigator::instance().replaceAll([] { return new QWidget; });
    }

    void buttonsOnlyWhereTheyLead_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // A single image shows neither arrow, and each end hides the arrow that would lead
        // nowhere. The close button must show in every row.
        QTest::newRow("single image") << 1 << 0 << u"1 / 1"_s << false << false;
        QTest::newRow("first of three") << 3 << 0 << u"1 / 3"_s << false << true;
        QTest::newRow("middle") << 3 << 1 << u"2 / 3"_s << true << true;
        QTest::newRow("last of three") << 3 << 2 << u"3 / 3"_s << true << false;
    }
    void buttonsOnlyWhereTheyLead()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        // mid(0, count) takes the first count fixtures. index counts from 0, while the title
        // counts from 1.
        CustomImageViewer *viewer = open(index, m_images.mid(0, count));
        QVERIFY(viewer);
        QCOMPARE(BoardImageViewerTest::title(viewer), title);
        QCOMPARE(button(viewer, u"imageViewerPreviousButton"_s)->isVisible(), previous);
        QCOMPARE(button(viewer, u"imageViewerNextButton"_s)->isVisible(), next);
        QVERIFY(button(viewer, u"imageViewerCloseButton"_s)->isVisible());
    }

    void pagesToTheEndAndBack()
    {
        CustomImageViewer *viewer = open(0, m_images);
        QVERIFY(viewer);
        QTest::mouseClick(button(viewer, u"imageViewerNextButton"_s), Qt::LeftButton);
        QCOMPARE(viewer->currentIndex(), 1);
        QCOMPARE(title(viewer), u"2 / 3"_s);
        // The page slides in over 300 ms; it is in place after that.
        QTRY_COMPARE_WITH_TIMEOUT(viewer->page(1)->geometry().x(), 0, 2000);
        QTest::mouseClick(button(viewer, u"imageViewerNextButton"_s), Qt::LeftButton);
        QCOMPARE(title(viewer), u"3 / 3"_s);
        QVERIFY(!button(viewer, u"imageViewerNextButton"_s)->isVisible());
        // Keys page too, and stop at the ends.
        QTest::keyClick(viewer, Qt::Key_Right);
        QCOMPARE(viewer->currentIndex(), 2);
        // From index 2, two Left presses reach 0.
        QTest::keyClick(viewer, Qt::Key_Left);
        QTest::keyClick(viewer, Qt::Key_Left);
        QCOMPARE(viewer->currentIndex(), 0);
        QVERIFY(!button(viewer, u"imageViewerPreviousButton"_s)->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(viewer->page(0)->geometry().x(), 0, 2000);
        QTRY_VERIFY(viewer->page(0)->hasImage());
    }

    void closeGoesBack()
    {
        CustomImageViewer *viewer = open(0, m_images);
        // The two pages are the blank page from init and the viewer.
        QCOMPARE(Navigator::instance().pageCount(), 2);
        QTest::mouseClick(button(viewer, u"imageViewerCloseButton"_s), Qt::LeftButton);
        QCOMPARE(Navigator::instance().pageCount(), 1);
    }

    void undecodablePictureShowsBrokenIcon()
    {
        QFile bad(m_dir.filePath(u"bad.png"_s));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        // Both a file that cannot be decoded and a path that does not exist must end in the failed
        // state.
        CustomImageViewer *viewer = open(0, {{bad.fileName(), u"bad.png"_s}, {u"/nonexistent/x.png"_s, u"x.png"_s}});
        QTRY_VERIFY(viewer->page(0)->hasFailed());
        QTRY_VERIFY(viewer->page(1)->hasFailed());
    }

    void decodesWithinTheBound()
    {
        // 4000x3000 fitted into 200x200 keeps its 4:3 ratio and gives 200x150.
        const QString big = writeImage(u"big.jpg"_s, {4000, 3000}, Qt::gray, "JPEG");
        const QImage thumb = QCoro::waitFor(loadImage(big, QSize(200, 200)));
        QCOMPARE(thumb.size(), QSize(200, 150));
        // Never enlarged.
        const QImage small = QCoro::waitFor(loadImage(m_images[2].source, QSize(200, 200)));
        QCOMPARE(small.size(), QSize(50, 50));
    }

    void appliesTheExifOrientation()
    {
        // The pixels are 400x200 with a 90-degree tag, so the upright image is 200x400. Fitted
        // into 100x100 that gives 50x100; a 100x50 result would mean the tag was ignored.
        const QString turned = writeImage(u"turned.jpg"_s, {400, 200}, Qt::gray, "JPEG",
                                          QImageIOHandler::TransformationRotate90);
        const QImage shown = QCoro::waitFor(loadImage(turned, QSize(100, 100)));
        QCOMPARE(shown.size(), QSize(50, 100));
    }

    // A fetched picture larger than an upload may be is dropped, whatever it holds.
    void fetchedBytesAreCapped_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("shown");
        QTest::newRow("small") << 0 << true;
        QTest::newRow("over the upload limit") << 1024 * 1024 << false;
    }
    void fetchedBytesAreCapped()
    {
        QFETCH(int, padding);
        QFETCH(bool, shown);
        // Sets the upload limit to 1 MB. The PNG plus 1024*1024 zero bytes of padding is just over
        // it, while the bare PNG is far under.
        EnvConfig::instance().loadFromMap({{u"STORAGE_FILE_SIZE_LIMIT_MB"_s, u"1"_s}});
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        FakeHttpServer server;
        QVERIFY(server.listen());
        // Bytes after the end of a PNG are ignored by its decoder.
        server.setFallback({.body = png.data() + QByteArray(padding, '\0')});
        // The local server returns its fallback body for any path.
        const QImage fetched = QCoro::waitFor(loadImage(server.url() + u"/a.png"_s, QSize(100, 100)));
        QCOMPARE(!fetched.isNull(), shown);
    }

    // Only the five raster formats, told from the bytes, and never a forged giant.
    void refusesWhatItShouldNotDecode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("svg named .png")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                          "<rect width=\"10\" height=\"10\"/></svg>");
        QTest::newRow("tiff") << QByteArray("II*\0\x08\0\0\0", 8) + QByteArray(64, '\0');
        QTest::newRow("mng") << QByteArray("\x8aMNG\r\n\x1a\n", 8) + QByteArray(64, '\0');
        // The forged headers claim 900 million pixels and 100,010,000 pixels, while the real data
        // is still only 4x4.
        QTest::newRow("30000 x 30000 png header") << pngClaiming(30000, 30000);
        QTest::newRow("just over 100 megapixels") << pngClaiming(10001, 10000);
    }
    void refusesWhatItShouldNotDecode()
    {
        QFETCH(QByteArray, bytes);
        // Checked both with a bound and with an invalid QSize, so the refusal does not depend on
        // scaling.
        QVERIFY(decodeImage(bytes, QSize(100, 100)).isNull());
        QVERIFY(decodeImage(bytes, QSize()).isNull());
    }

    // Paging through many pictures keeps only those near the page shown.
    void farPagesLetTheirPicturesGo()
    {
        // Six pages that cycle through the three fixtures.
        QList<ViewerImage> many;
        for (int i = 0; i < 6; ++i)
            many.append(m_images[i % 3]);
        CustomImageViewer *viewer = open(0, many);
        QTRY_VERIFY(viewer->page(0)->hasImage());
        // Pages forward to index 5 and waits for each page's picture before the next click.
        for (int i = 1; i < 6; ++i) {
            QTest::mouseClick(button(viewer, u"imageViewerNextButton"_s), Qt::LeftButton);
            QTRY_VERIFY(viewer->page(i)->hasImage());
        }
        // At index 5, page 4 is still kept as a neighbour, while pages 0 to 3 must have released
        // their pictures.
        QTRY_VERIFY(viewer->page(4)->hasImage());
        for (int i = 0; i < 4; ++i)
            QVERIFY2(!viewer->page(i)->hasImage(), qPrintable(QString::number(i)));
        // Coming back loads it again.
        QTest::mouseClick(button(viewer, u"imageViewerPreviousButton"_s), Qt::LeftButton);
        QTRY_VERIFY(viewer->page(3)->hasImage());
        QVERIFY(!viewer->page(2)->hasImage());
    }

    void readsWebp()
    {
        // Skipped when no WebP writer is available, since the fixture could not be written.
        if (!QImageWriter::supportedImageFormats().contains("webp"))
            QSKIP("no WebP image plugin installed (qt6-image-formats-plugins)");
        const QString webp = writeImage(u"p.webp"_s, {64, 32}, Qt::yellow, "WEBP");
        // 64x32 fits within 640x640, so it comes back at its own size.
        QCOMPARE(QCoro::waitFor(loadImage(webp, QSize(640, 640))).size(), QSize(64, 32));
    }
};

QTEST_MAIN(BoardImageViewerTest)
#include "tst_board_image_viewer.moc"
