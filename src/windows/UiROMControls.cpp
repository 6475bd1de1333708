// The parameter editor's controls and their places: made when the window is first
// shown or given a command (see ToolWindow).
#include "windows/UiROM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A group box titled in the operator's language, named after its English title ("SunSensorGroup").
QGroupBox* group(const QString& title, const char* english, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    // Spaces are dropped from the English title: "EEProm in Flash" becomes "EEProminFlashGroup",
    // whatever language the visible caption is in.
    g->setObjectName(QString::fromLatin1(english).remove(u' ') + QStringLiteral("Group"));
    return g;
}

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}
} // namespace

// Builds every control, places each in its group, lays the groups out and only then connects the
// signals; every member this window touches later is set here, so nothing else may use them before
// build() has run.
void TFIROM::build() {
    const int digit = fontMetrics().horizontalAdvance(u'0');
    auto edit = [this, digit](const QString& name, const QString& design, int chars) {
        auto* e = new QLineEdit(design, this);
        e->setObjectName(name);
        e->setAlignment(Qt::AlignRight);
        // Room for one character more than asked, plus a margin: with a digit 8 px wide and chars
        // 6, the field is 8*7+14 = 70 px.
        e->setFixedWidth(digit * (chars + 1) + 14);
        return e;
    };
    // Each field of the table IROMFields gets an edit at the same index, named after its entry's
    // control, so fields[i] and IROMFields[i] always describe the same value.
    for (int i = 0; i < IROMFieldCount; ++i) {
        const IROMField& f = IROMFields[i];
        fields[i] = edit(QString::fromLatin1(f.control),
                         i == 0 ? QStringLiteral("iii.eee") : QStringLiteral("x"), f.width);
        // Each field's events pass through this window's eventFilter before the field sees them.
        fields[i]->installEventFilter(this);
    }
    // edSerno is another name for the first field, not a widget of its own.
    edSerno = fields[0];
    edVers = edit(QStringLiteral("edVers"), QStringLiteral("$0010"), 6);
    edVers->setReadOnly(true);
    edStatus = new QLineEdit(tr("undefined"), this);
    edStatus->setObjectName(QStringLiteral("edStatus"));
    edStatus->setReadOnly(true);
    edSource = new QLineEdit(this);
    edSource->setObjectName(QStringLiteral("edSource"));
    edSource->setReadOnly(true);
    edSource->setMinimumWidth(digit * 44);
    edBaudLocal = edit(QStringLiteral("edBaudLocal"), QStringLiteral("Baudlocal"), 8);
    // Both baud fields are shown disabled, so they cannot be edited here.
    edBaudLocal->setEnabled(false);
    edBaudRemote = edit(QStringLiteral("edBaudRemote"), QStringLiteral("57600"), 8);
    edBaudRemote->setEnabled(false);
    auto gear = [this](const char* name) {
        auto* c = new QComboBox(this); // not editable: only the three ratios can be chosen
        c->setObjectName(QString::fromLatin1(name));
        c->addItems({QStringLiteral("66:1"), QStringLiteral("592:1"), QStringLiteral("14:1")});
        return c;
    };
    gearPA = gear("gearPA");
    gearSA = gear("gearSA");

    // Top line: the version, the fields of the table's top line, and where the block came from.
    auto* top = new QHBoxLayout;
    top->addWidget(label(tr("RomVersion is:"), this));
    top->addWidget(edVers);
    top->addSpacing(24);

    // Entries start out null; a field whose group is left null here goes to the top line (see
    // PlaceFields), not into a box.
    std::array<QGroupBox*, FieldGroupCount> groups{};
    for (FieldGroup g : {FieldGroup::Site, FieldGroup::Alignment, FieldGroup::Axis, FieldGroup::SunSensor}) {
        groups[int(g)] = group(GroupCaption(g), GroupTitle(g), this);
        // The grid becomes the box's own layout, which is why later code can cast layout() back to
        // QGridLayout.
        new QGridLayout(groups[int(g)]);
    }
    QGroupBox* site = groups[int(FieldGroup::Site)];
    QGroupBox* alignment = groups[int(FieldGroup::Alignment)];
    QGroupBox* axis = groups[int(FieldGroup::Axis)];
    QGroupBox* sun = groups[int(FieldGroup::SunSensor)];
    {
        // Above the table's rows: the column heads and the gear choices.
        auto* grid = static_cast<QGridLayout*>(axis->layout());
        // Row 0 holds the column heads spanning columns 1 and 2, and row 1 the gears, so
        // PlaceFields starts this group's fields at row 2.
        grid->addWidget(label(QStringLiteral("PA        SA"), axis), 0, 1, 1, 2, Qt::AlignHCenter);
        grid->addWidget(label(tr("Gears"), axis), 1, 0);
        grid->addWidget(gearPA, 1, 1);
        grid->addWidget(gearSA, 1, 2);
    }
    // Must come after the version and before "Block:", since top-line fields are appended to the
    // same row in call order.
    PlaceFields(top, groups);
    for (QGroupBox* g : {axis, sun}) {
        auto* grid = static_cast<QGridLayout*>(g->layout());
        // An empty stretching row below the last one keeps the rows together at the top; it must
        // follow PlaceFields, since rowCount() only then counts the fields.
        grid->setRowStretch(grid->rowCount(), 1);
    }
    top->addSpacing(24);
    top->addWidget(label(tr("Block:"), this));
    top->addWidget(edSource, 1);

    QGroupBox* serCfg = group(tr("SerCfg"), "SerCfg", this);
    {
        auto* grid = new QGridLayout(serCfg);
        grid->addWidget(label(tr("Baud local"), serCfg), 0, 0);
        grid->addWidget(edBaudLocal, 0, 1);
        grid->addWidget(label(tr("Baud remote"), serCfg), 1, 0);
        grid->addWidget(edBaudRemote, 1, 1);
    }
    QGroupBox* tbits = group(QStringLiteral("tbits"), "tbits", this); // the block's name for its bits
    // The 32 check boxes have to exist before the loop that connects their toggled signal further
    // down.
    CreaRB32(tbits);

    auto* left = new QVBoxLayout;
    left->addWidget(site);
    left->addWidget(alignment);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(serCfg);
    right->addWidget(tbits);
    right->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addWidget(axis);
    middle->addWidget(sun);
    middle->addLayout(right);

    auto* status = new QHBoxLayout;
    status->addWidget(label(tr("Status:"), this));
    status->addWidget(edStatus, 1);

    auto button = [this](QGroupBox* g, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, g);
        b->setObjectName(QString::fromLatin1(name));
        // The box needs its layout before the first button is added, which is why each group is
        // given a QHBoxLayout just before its buttons.
        g->layout()->addWidget(b);
        return b;
    };
    QGroupBox* flash = group(tr("EEProm in Flash"), "EEProm in Flash", this);
    new QHBoxLayout(flash);
    flashRead = button(flash, "flashRead", tr("Read", "flash"));
    flashWrite = button(flash, "flashWrite", tr("Write"));
    flashErase = button(flash, "flashErase", tr("Erase"));
    QGroupBox* ram = group(tr("eeRAM of KORVA"), "eeRAM of KORVA", this);
    new QHBoxLayout(ram);
    Button1 = button(ram, "Button1", tr("GetRAM"));
    Button2 = button(ram, "Button2", tr("PutRAM"));
    QGroupBox* registry = group(tr("Registry"), "Registry", this);
    new QHBoxLayout(registry);
    SaveButton = button(registry, "SaveButton", tr("Save"));
    ReadButton = button(registry, "ReadButton", tr("Read", "registry"));
    DefaultsButton = button(registry, "DefaultsButton", tr("Defaults"));
    QGroupBox* file = group(tr("File"), "File", this);
    new QHBoxLayout(file);
    ExportButton = button(file, "ExportButton", tr("Export..."));
    ImportButton = button(file, "ImportButton", tr("Import..."));
    CompareButton = new QPushButton(tr("Compare..."), this);
    CompareButton->setObjectName(QStringLiteral("CompareButton"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(flash);
    bottom->addWidget(ram);
    bottom->addWidget(registry);
    bottom->addWidget(file);
    // Outside any box, aligned to the bottom so that it lines up with the buttons inside the
    // boxes.
    bottom->addWidget(CompareButton, 0, Qt::AlignBottom);
    bottom->addStretch();

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(middle);
    all->addLayout(status);
    all->addLayout(bottom);
    // The window always takes its layout's size hint, so the user cannot resize it.
    all->setSizeConstraint(QLayout::SetFixedSize);

    onClick(Button1, &TFIROM::GetRAMButtonClick);
    onClick(Button2, &TFIROM::PutRAMButtonClick);
    onClick(flashRead, &TFIROM::flashReadClick);
    onClick(flashWrite, &TFIROM::flashWriteClick);
    onClick(flashErase, &TFIROM::flashEraseClick);
    onClick(SaveButton, &TFIROM::SaveButtonClick);
    onClick(ReadButton, &TFIROM::ReadButtonClick);
    onClick(DefaultsButton, &TFIROM::DefaultsButtonClick);
    onClick(ExportButton, &TFIROM::ExportButtonClick);
    onClick(ImportButton, &TFIROM::ImportButtonClick);
    onClick(CompareButton, &TFIROM::CompareButtonClick);
    setStatusLine(edStatus);

    // The markers follow every keystroke and choice, before any check.
    for (QLineEdit* f : fields)
        connect(f, &QLineEdit::textChanged, this, &TFIROM::UpdateMarkers);
    // A field's text changed: its fault, if any, is told again.
    for (int i = 0; i < IROMFieldCount; ++i)
        connect(fields[i], &QLineEdit::textChanged, this, [this, i] { m_told.remove(i); });
    for (QComboBox* c : {gearPA, gearSA})
        connect(c, &QComboBox::currentIndexChanged, this, &TFIROM::UpdateMarkers);
    for (QCheckBox* b : boxes)
        connect(b, &QCheckBox::toggled, this, &TFIROM::UpdateMarkers);

    // What the window said before its controls were made.
    if (!m_status.isEmpty()) edStatus->setText(m_status);
    edSource->setToolTip(m_originTip);
    // Called once here so that the markers reflect the starting values without waiting for a first
    // change.
    UpdateMarkers();
}

// Every field goes either into its group's grid or, when its group box is null, onto the top line
// as a caption followed by the field.
void TFIROM::PlaceFields(QLayout* top, const std::array<QGroupBox*, FieldGroupCount>& groups) {
    // In a group, each new caption opens a row; a field whose caption has a row already
    // goes beside the fields there (PA, then SA).
    std::array<QStringList, FieldGroupCount> captions;
    for (int i = 0; i < IROMFieldCount; ++i) {
        const IROMField& f = IROMFields[i];
        const QString caption = FieldCaption(f);
        QGroupBox* g = groups[int(f.group)];
        if (!g) {
            top->addWidget(label(caption, this));
            top->addWidget(fields[i]);
            continue;
        }
        auto* grid = static_cast<QGridLayout*>(g->layout());
        QStringList& rows = captions[int(f.group)];
        // Example: the first new caption in the Axis group gets grid row 2 and the third gets row
        // 4; in every other group the first one gets row 0.
        const int first = f.group == FieldGroup::Axis ? 2 : 0; // below the heads and the gears
        // Rows are found by caption text, so two fields with the same caption in one group share a
        // row.
        int row = int(rows.indexOf(caption));
        if (row < 0) {
            row = int(rows.size());
            rows << caption;
            grid->addWidget(label(caption, g), first + row, 0);
        }
        int column = 1;
        // Takes the first empty cell of the row: for a caption C seen twice, the first field lands
        // in column 1 and the second finds column 1 taken and goes to column 2.
        while (grid->itemAtPosition(first + row, column))
            ++column;
        grid->addWidget(fields[i], first + row, column);
    }
}
void TFIROM::CreaRB32(QGroupBox* tbits) {
    // Four columns of eight: bits 0 to 7 run down the first column.
    auto* grid = new QGridLayout(tbits);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    for (int n = 0; n < 32; ++n) {
        // Two-digit numbers: bit 5 reads "b05" and is named "RB05"; boxes[n] keeps bit n.
        auto* box = new QCheckBox(QString::asprintf("b%2.2d", n), tbits);
        box->setObjectName(QString::asprintf("RB%2.2d", n));
        // Bit 13 lands in row 5 of column 1.
        grid->addWidget(box, n % 8, n / 8);
        boxes[n] = box;
    }
}
