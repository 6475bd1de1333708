#pragma once
#include <QPoint>
#include <QSize>
#include <QString>

// A window's view record as one value: its place (left and top edge), its size and
// whether it is shown. Read and written whole.
struct ViewRecord {
    QPoint place;
    QSize size;
    bool visible = false;
    bool operator==(const ViewRecord&) const = default;
};

// What the view records need of a window: its name and its record.
class IViewWindow {
public:
    virtual ~IViewWindow() = default;
    virtual QString viewName() const = 0;
    virtual ViewRecord viewRecord() const = 0;
    virtual void setViewRecord(const ViewRecord& r) = 0;
    // Visibility of the window's first view record: as it is now (hidden at creation),
    // unless the window says otherwise (the main window is shown at its first start).
    virtual bool viewVisibleAtFirst() const { return viewRecord().visible; }
    // A window with a table keeps its columns beside its record (their order, widths and
    // sort, as a text of its own); empty: it has none.
    virtual QString viewColumns() const { return {}; }
    virtual void setViewColumns(const QString& columns) { (void)columns; }
};
