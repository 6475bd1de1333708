#pragma once
// A tool window made as the main window makes it, on a complete core (LinkFixture or
// TrackerFixture) whose link is connected to the pseudo-terminal. Needs korva_ui.

#include "BlockHelpers.h"
#include "LinkFixture.h"
#include "windows/HandlerGuard.h"
#include "windows/ToolWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

// Where the tool context finds the parameter editor's current block: the one in the
// settings store, the fixture's own `block` (the defaults, free to change), or the
// window's own `eeprom` (the window is the parameter editor).
enum class EditorBlock { Stored, Own, Window };

// The window W with its guard and tool context; created and its controls made, not shown.
template <typename Core, typename W, EditorBlock From = EditorBlock::Stored> struct WindowOn : Core {
    TIROM block = defaultBlock(); // the editor's current block when From is Own
    HandlerGuard guard{this->dialogs, [this] { return this->remote.Busy(); }};
    ToolContext ctx{
        this->params, this->util, this->remote, this->dialogs, this->clock, guard, [this]() -> const TIROM& {
            if constexpr (From == EditorBlock::Own)
                return block;
            else if constexpr (From == EditorBlock::Window)
                return this->w->eeprom;
            else
                return this->params.EEData();
        }};
    std::unique_ptr<W> w;
    WindowOn() {
        this->remote.addExchangeListener([this](EStatus) { guard.exchangeEnded(); });
        if (!this->connect()) qFatal("the link did not open the pseudo-terminal");
        ctx.link = &this->cif;
        w = std::make_unique<W>(ctx);
        w->FormCreate();
        w->ensureBuilt(); // its controls, as its first opening makes them
    }
    QLineEdit* edit(const QString& name) { return w->template findChild<QLineEdit*>(name); }
    void click(const char* name) { w->template findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
};
