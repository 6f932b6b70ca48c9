/*
 * Checks where two scroll views place a document that is smaller or larger than their visible
 * area, before and after a resize. Origins are measured from the document's bottom left with y
 * upwards, while widget positions count from the top, so some layouts are checked in both systems.
 * Pending events are processed after a resize and before the origin is read.
 */
#include "stage/CenterClipView.h"
#include "stage/TopAlignedClipView.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Hides both scroll bars so that the visible area is exactly the size asked for, and sizes view
// and document before joining them, so the first placement already sees both sizes.
template <typename View> struct Clip {
    View view;
    QWidget* document = new QWidget;

    Clip(QSize area, QSize doc)
    {
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(area);
        document->resize(doc);
        view.setDocumentView(document);
        view.show();
        QApplication::processEvents();
    }
};

} // namespace

TEST(CenterClipView, WideAreaShowsTheDocumentCentred)
{
    Clip<CenterClipView> c({ 800, 600 }, { 640, 480 });
    // (640 - 800) / 2 = -80 and (480 - 600) / 2 = -60: the visible area begins outside the
    // document.
    EXPECT_EQ(c.view.boundsOrigin(), QPointF(-80, -60));
    EXPECT_EQ(c.document->pos(), QPoint(80, 60));
}

TEST(CenterClipView, NarrowAreaKeepsTheFractionInViewWhenResized)
{
    Clip<CenterClipView> c({ 200, 100 }, { 1000, 800 });
    // Look at the point (700, 300) of the document, then grow the area.
    c.view.setViewPoint({ 0.7, 0.375 });
    c.view.centerView();
    // 700 - 200 / 2 = 600 and 300 - 100 / 2 = 250. In the larger area the halves are 200 and 100,
    // which gives (500, 200) below.
    EXPECT_EQ(c.view.boundsOrigin(), QPointF(600, 250));
    c.view.resize(400, 200);
    QApplication::processEvents();
    EXPECT_EQ(c.view.boundsOrigin(), QPointF(500, 200));
    EXPECT_NEAR(c.view.viewPoint().x(), 0.7, 1e-9);
    EXPECT_NEAR(c.view.viewPoint().y(), 0.375, 1e-9);
}

TEST(CenterClipView, ALargerDocumentOpensAtItsBottomCentre)
{
    // Origins count from the bottom left: y = 0 shows the bottom edge, where rockets start.
    Clip<CenterClipView> c({ 200, 100 }, { 1000, 800 });
    EXPECT_EQ(c.view.boundsOrigin(), QPointF(400, 0));
    // Only the axis that does not fit: a document as wide as the area stays centred across.
    Clip<CenterClipView> tall({ 1100, 100 }, { 1000, 800 });
    EXPECT_EQ(tall.view.boundsOrigin(), QPointF(-50, 0));

    // Once the user scrolls (to the top left here), that part stays in view across resizes.
    c.view.horizontalScrollBar()->setValue(0);
    c.view.verticalScrollBar()->setValue(0);
    // The top of the document is the highest origin, 800 - 100 = 700; an area 200 high lowers it
    // to 600.
    EXPECT_EQ(c.view.boundsOrigin(), QPointF(0, 700));
    c.view.resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(c.view.boundsOrigin(), QPointF(0, 600));
}

TEST(CenterClipView, ADocumentThatOutgrowsTheAreaLaterShowsItsBottomCentreToo)
{
    Clip<CenterClipView> c({ 800, 600 }, { 640, 480 });
    EXPECT_EQ(c.view.boundsOrigin(), QPointF(-80, -60));
    c.document->resize(2000, 1000);
    QApplication::processEvents();
    // Centred across, (2000 - 800) / 2 = 600, and no longer centred upwards, since 1000 does not
    // fit into 600.
    EXPECT_EQ(c.view.boundsOrigin(), QPointF(600, 0));
}

TEST(CenterClipView, ConstrainKeepsOriginsInsideALargerDocument)
{
    Clip<CenterClipView> c({ 200, 100 }, { 1000, 800 });
    // The largest origin is the document less the area: 1000 - 200 = 800 across and 800 - 100 =
    // 700 up. Inside that range origins are rounded to whole points.
    EXPECT_EQ(c.view.constrainScrollPoint({ -50, 900 }), QPointF(0, 700));
    EXPECT_EQ(c.view.constrainScrollPoint({ 10.5, 20.4 }), QPointF(11, 20));
}

TEST(TopAlignedClipView, TallAreaShowsTheDocumentAtTheTop)
{
    Clip<TopAlignedClipView> c({ 300, 700 }, { 296, 500 });
    // 500 - 700 = -200: the spare 200 points lie below the document.
    EXPECT_EQ(c.view.boundsOrigin().y(), -200);
    EXPECT_EQ(c.document->y(), 0);
}

TEST(TopAlignedClipView, AShortPanelShowsTheTopOfItsContentAndKeepsItWhenResized)
{
    TopAlignedClipView view;
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(300, 200);
    auto* content = new QWidget;
    content->setMinimumSize(250, 500);
    view.setDocumentView(content);
    // The content now takes its width from the panel, 300 and later 320, while its height stays at
    // the minimum of 500.
    view.setDocumentFollowsWidth(true);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(content->size(), QSize(300, 500));
    EXPECT_EQ(content->y(), 0) << "top of the content at the top of the panel";
    view.resize(320, 260);
    QApplication::processEvents();
    EXPECT_EQ(content->width(), 320);
    EXPECT_EQ(content->y(), 0);
    view.resize(320, 700);
    QApplication::processEvents();
    EXPECT_EQ(content->y(), 0);
    EXPECT_EQ(view.boundsOrigin().y(), -200);
}
