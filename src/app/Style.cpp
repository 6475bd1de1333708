#include "app/Style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <optional>

namespace {
const QColor smoke(0x3a, 0x37, 0x3b), deep(0x26, 0x24, 0x28), quartz(0xc9, 0xb8, 0xc4);
const QColor text(0xe8, 0xe2, 0xe6), accent(0x9a, 0x7b, 0x91), button(0x4a, 0x46, 0x4c);
// Disabled texts are drawn dimmer than enabled ones, never brighter or embossed.
const QColor dimmed(0x7c, 0x76, 0x7a);
const QColor menuBorder(0x8e, 0x84, 0x8c);

// A standard icon fetched from the style when it is first drawn, not when it is asked for.
class DeferredIcon final : public QIconEngine {
public:
    DeferredIcon(const QStyle* style, QStyle::StandardPixmap sp) : m_style(style), m_sp(sp) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIcon(m_style, m_sp); }

private:
    const QIcon& icon() {
        if (!m_icon && m_style) m_icon = m_style->standardIcon(m_sp);
        return m_icon ? *m_icon : m_none;
    }
    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_sp;
    std::optional<QIcon> m_icon;
    QIcon m_none;
};

// Fusion with two changes for the dark palette: disabled texts without the light
// emboss (which makes them look bolder than enabled ones on a dark ground), and
// menu pop-ups with a border that stands out against the terminal.
class SmokeyQuartzStyle final : public QProxyStyle {
public:
    SmokeyQuartzStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // The menu bar asks for its extension button's icon when it is made, which reads images
    // at every start; the button shows only when the menus do not fit.
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const override {
        if (sp == SP_ToolBarHorizontalExtensionButton || sp == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredIcon(baseStyle(), sp));
        return QProxyStyle::standardIcon(sp, option, widget);
    }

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
