#include "app/Style.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {
const QColor smoke(0x3a, 0x37, 0x3b), deep(0x26, 0x24, 0x28), quartz(0xc9, 0xb8, 0xc4);
const QColor text(0xe8, 0xe2, 0xe6), accent(0x9a, 0x7b, 0x91), button(0x4a, 0x46, 0x4c);
// Disabled texts are drawn dimmer than enabled ones, never brighter or embossed.
const QColor dimmed(0x7c, 0x76, 0x7a);
const QColor menuBorder(0x8e, 0x84, 0x8c);

// Fusion with two changes for the dark palette: disabled texts without the light
// emboss (which makes them look bolder than enabled ones on a dark ground), and
// menu pop-ups with a border that stands out against the terminal.
class SmokeyQuartzStyle final : public QProxyStyle {
public:
    SmokeyQuartzStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_EtchDisabledText || hint == SH_DitherDisabledText) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelMenu) {
            painter->save();
            painter->fillRect(option->rect, option->palette.window());
            painter->setPen(menuBorder);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};
} // namespace

bool ApplyNamedStyle(QApplication& app, const QString& name) {
    if (name != QLatin1String(KorvaStyleName)) return false;
    // A dark, smoky quartz look on the Fusion style.
    app.setStyle(new SmokeyQuartzStyle);
    QPalette p;
    p.setColor(QPalette::Window, smoke);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, deep);
    p.setColor(QPalette::AlternateBase, smoke);
    p.setColor(QPalette::ToolTipBase, quartz);
    p.setColor(QPalette::ToolTipText, deep);
    p.setColor(QPalette::PlaceholderText, dimmed);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, quartz);
    // The bevel shades belong to the dark ground too (the default light ones would shine
    // through as white edges and embossing).
    p.setColor(QPalette::Light, button.lighter(125));
    p.setColor(QPalette::Midlight, button.lighter(110));
    p.setColor(QPalette::Mid, smoke.darker(130));
    p.setColor(QPalette::Dark, deep);
    p.setColor(QPalette::Shadow, QColor(0x12, 0x11, 0x13));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, role, dimmed);
    p.setColor(QPalette::Disabled, QPalette::Base, smoke);
    p.setColor(QPalette::Disabled, QPalette::Light, smoke);
    p.setColor(QPalette::Disabled, QPalette::Highlight, button);
    app.setPalette(p);
    return true;
}
