/*
 * Builds the controls once, on first show or on request, and puts back any size that was set
 * beforehand, since build() lays out its designed size.
 */
#include "windows/LazyWindow.h"

void LazyWindow::ensureBuilt() {
    if (m_built) return;
    m_built = true;
    const bool sized = testAttribute(Qt::WA_Resized);
    const QSize given = size();
    build();
    if (sized) resize(given);
    built();
}

void LazyWindow::setVisible(bool visible) {
    if (visible) ensureBuilt();
    QWidget::setVisible(visible);
}
