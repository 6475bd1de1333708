#include "windows/UComsettings.h"

#include "common/OperatorDialogs.h"
#include "link/PortName.h"
#include "link/SerialSettings.h"
#include "settings/AT91Ini.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
QString reportedDescription(const QString& name) {
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.portName() != name) continue;
        QString text = info.description();
        const QString maker = info.manufacturer();
        if (!maker.isEmpty() && !text.contains(maker))
            text += text.isEmpty() ? maker : QStringLiteral(" (%1)").arg(maker);
        return text;
    }
    return {};
}

// The popup shows each port with its description; the field itself only the name.
class PortItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString description = index.data(TFComsettings::DescriptionRole).toString();
        if (!description.isEmpty()) option->text += QStringLiteral("  -  ") + description;
    }
};

QComboBox* box(const char* name, const QStringList& items) {
    auto* b = new QComboBox;
    b->setObjectName(QLatin1String(name));
    b->addItems(items);
    return b;
}

// A choice of words the store keeps ("Odd"): each shown in the operator's language, the
// store's text its item's data.
QComboBox* wordBox(const char* name, std::initializer_list<const char*> words) {
    auto* b = new QComboBox;
    b->setObjectName(QLatin1String(name));
    for (const char* w : words)
        b->addItem(QCoreApplication::translate("TFComsettings", w), QString::fromLatin1(w));
    return b;
}

// The store's text of a box's choice, and the item that shows a store's text.
QString storedText(const QComboBox* b) {
    const QVariant word = b->currentData();
    return word.isValid() ? word.toString() : b->currentText();
}
int itemOf(const QComboBox* b, const QString& stored) {
    const int word = b->findData(stored);
    return word >= 0 ? word : b->findText(stored);
}
} // namespace

const QStringList TFComsettings::BaudRates = {"110",   "300",   "600",    "1200",   "2400",
                                              "4800",  "9600",  "14400",  "19200",  "38400",
                                              "56000", "57600", "115200", "128000", "256000"};

TFComsettings::TFComsettings(TParams& params, IOperatorDialogs& dialogs)
    : systemPorts(ReportedPorts), portDescription(reportedDescription), m_listed(DesignedPorts()),
      m_params(params), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("FComsettings"));
    setWindowTitle(tr("ComPort-Setting"));
}

QStringList TFComsettings::DesignedPorts() {
#ifdef Q_OS_WIN
    QStringList names;
    for (int i = 1; i <= 15; ++i)
        names << QStringLiteral("COM%1").arg(i);
    return names;
#else
    return {};
#endif
}

QStringList TFComsettings::ReportedPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

void TFComsettings::build() {
    cbCOMno = new QComboBox(this);
    cbCOMno->setObjectName(QStringLiteral("cbCOMno"));
    cbCOMno->setEditable(true); // a device path or a network port can be typed in
    cbCOMno->setToolTip(tr("A serial device (/dev/ttyUSB0, COM3), a gateway's raw TCP port "
                           "(socket://HOST:PORT) or its RFC 2217 port (rfc2217://HOST:PORT); "
                           "?timeout=MS (100 to 5000) sets the reply time-out"));
    cbCOMno->lineEdit()->setPlaceholderText(tr("a device path or socket://HOST:PORT"));
    cbCOMno->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for a device path; a longer one widens the window.
    cbCOMno->setMinimumContentsLength(32);
    cbCOMno->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbCOMno->setItemDelegate(new PortItemDelegate(cbCOMno));
    cbCOMno->addItems(m_listed);
    cbCOMno->setCurrentIndex(-1);
    lbPortInfo = new QLabel(this);
    lbPortInfo->setObjectName(QStringLiteral("lbPortInfo"));
    lbPortInfo->setEnabled(false); // drawn dimmer: a hint, not a control

    // The texts the store keeps; "1.5" stop bits and the flow control "Custom" have no
    // equivalent on this platform and are not offered.
    cbBaudRate = box("cbBaudRate", BaudRates);
    cbBaudRate->setEditable(true);
    cbBaudRate->setInsertPolicy(QComboBox::NoInsert);
    cbBaudRate->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), cbBaudRate));
    cbDataBits = box("cbDataBits", {"5", "6", "7", "8"});
    cbParity = wordBox("cbParity", {QT_TR_NOOP("None"), QT_TR_NOOP("Odd"), QT_TR_NOOP("Even"),
                                    QT_TR_NOOP("Mark"), QT_TR_NOOP("Space")});
    cbStopBits = box("cbStopBits", {"1", "2"});
    cbFlowControl =
        wordBox("cbFlowControl", {QT_TR_NOOP("None"), QT_TR_NOOP("Hardware"), QT_TR_NOOP("Software")});
    m_fields = {{cbBaudRate, QStringLiteral("BaudRate"), {}},
                {cbDataBits, QStringLiteral("DataBits"), {}},
                {cbParity, QStringLiteral("Parity"), {}},
                {cbStopBits, QStringLiteral("StopBits"), {}},
                {cbFlowControl, QStringLiteral("FlowControl"), {}}};
    lbLineNote = new QLabel(tr("raw TCP: the gateway's own line settings apply"), this);
    lbLineNote->setObjectName(QStringLiteral("lbLineNote"));
    lbLineNote->setEnabled(false); // a hint, drawn as the settings it explains
    lbLineNote->hide();
    lbSettingsNote = new QLabel(this);
    lbSettingsNote->setObjectName(QStringLiteral("lbSettingsNote"));
    lbSettingsNote->setWordWrap(true);
    lbSettingsNote->hide();

    okButton = new QPushButton(tr("ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));

    auto* form = new QFormLayout;
    form->addRow(tr("Port"), cbCOMno);
    form->addRow(QString(), lbPortInfo);
    form->addRow(tr("Baud rate"), cbBaudRate);
    form->addRow(tr("Data bits"), cbDataBits);
    form->addRow(tr("Parity"), cbParity);
    form->addRow(tr("Stop bits"), cbStopBits);
    form->addRow(tr("Flow control"), cbFlowControl);
    form->addRow(QString(), lbLineNote);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(lbSettingsNote);
    all->addLayout(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbCOMno, &QComboBox::currentIndexChanged, this, &TFComsettings::showPortInfo);
    connect(cbCOMno, &QComboBox::editTextChanged, this, &TFComsettings::showPortInfo);
    connect(okButton, &QPushButton::clicked, this, &TFComsettings::okButtonClick);
}

void TFComsettings::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

void TFComsettings::FormShow() {
    fillPorts();
    fillLineSettings();
}

void TFComsettings::fillPorts() {
    const QStringList names = systemPorts();
    const bool reported = !names.isEmpty();
    if (reported) m_listed = names; // else the list keeps what it had
    const QString open = openPort();
    const QString stored = m_params.Port();
    const QStringList recent = m_params.RecentPorts();
    // What the list says of a port beside the system's words: in use (open now), chosen but
    // not open, or opened lately.
    const auto state = [&](const QString& name) {
        if (name == open) return tr("in use");
        if (name == stored) return tr("not open");
        if (recent.contains(name)) return tr("used lately");
        return QString();
    };
    const auto add = [&](const QString& name, const QString& said) {
        if (cbCOMno->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
        const QString tag = state(name);
        cbCOMno->addItem(name);
        cbCOMno->setItemData(cbCOMno->count() - 1,
                             said.isEmpty() || tag.isEmpty() ? said + tag : said + QStringLiteral(", ") + tag,
                             DescriptionRole);
    };
    cbCOMno->clear();
    for (const QString& name : m_listed)
        add(name, reported ? portDescription(name) : QString());
    // Ports that opened lately and the chosen one, also paths the system does not list.
    for (const QString& name : recent)
        add(name, QString());
    if (!stored.isEmpty()) add(stored, QString());
    cbCOMno->setCurrentIndex(
        stored.isEmpty() ? -1 : cbCOMno->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive));
    showPortInfo();
}

void TFComsettings::fillLineSettings() {
    // Each box shows the setting in force: a missing text as its starting value, and so an
    // unknown one, which the note below names.
    const SerialSettings stored = m_params.GetSerialSettings();
    const QStringList inForce = {stored.baudText(), stored.dataText(), stored.parityText(), stored.stopText(),
                                 stored.flowText()};
    const QStringList raw = {stored.BaudRate, stored.DataBits, stored.Parity, stored.StopBits,
                             stored.FlowControl};
    QStringList unknown;
    for (int i = 0; i < m_fields.size(); ++i) {
        Field& f = m_fields[i];
        if (itemOf(f.box, inForce[i]) < 0) f.box->addItem(inForce[i]); // a rate the list does not hold
        f.box->setCurrentIndex(itemOf(f.box, inForce[i]));
        f.shown = inForce[i];
        bool named = raw[i].isEmpty() || raw[i] == inForce[i];
        if (i == 0 && !named) {
            bool isNumber = false;
            named = raw[i] == QLatin1String("Custom") ? stored.CustomBaudRate > 0
                                                      : raw[i].toInt(&isNumber) > 0 && isNumber;
        }
        if (!named) unknown << QStringLiteral("%1 \"%2\"").arg(f.value, raw[i]);
    }
    lbSettingsNote->setText(
        unknown.isEmpty() ? QString()
        : unknown.size() == 1
            ? tr("The store holds %1, which names no setting: shown is the setting in force.")
                  .arg(unknown.first())
            : tr("The store holds %1, which name no setting: shown is the setting in force.")
                  .arg(unknown.join(QStringLiteral(", "))));
    lbSettingsNote->setVisible(!unknown.isEmpty());
}

void TFComsettings::showPortInfo() {
    const QString text = cbCOMno->currentText();
    const int i = cbCOMno->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QString description = i >= 0 ? cbCOMno->itemData(i, DescriptionRole).toString() : QString();
    lbPortInfo->setText(cbCOMno->count() == 0 && text.isEmpty()
                            ? tr("no serial port found: connect the adapter, or type its "
                                 "device path or a gateway's socket://HOST:PORT")
                            : description);
    cbCOMno->setToolTip(description);
    // A raw TCP stream carries no line settings: the gateway keeps its own.
    const bool gatewaysOwn = PortName::parse(text.trimmed()).kind == PortName::RawTcp;
    for (const Field& f : m_fields)
        f.box->setEnabled(!gatewaysOwn);
    lbLineNote->setVisible(gatewaysOwn);
}

void TFComsettings::okButtonClick() {
    // A listed name, or a device path typed into the list.
    const QString name = cbCOMno->currentText().trimmed();
    if (name.isEmpty()) {
        m_dialogs.showMessage(tr("no port selected"));
        return;
    }
    bool isNumber = false;
    if (cbBaudRate->currentText().toInt(&isNumber) <= 0 || !isNumber) {
        m_dialogs.showMessage(tr("baud rate must be a positive whole number"));
        return;
    }
    // Only what the operator changed is written: a text the store holds stays as it is.
    QList<QPair<QString, QVariant>> values{{QStringLiteral("Port"), name}};
    for (Field& f : m_fields) {
        if (storedText(f.box) == f.shown) continue;
        values << qMakePair(f.value, QVariant(storedText(f.box)));
        f.shown = storedText(f.box);
    }
    m_params.SetSerialValues(values);
    // The link reads the whole group again and opens the port with it.
    if (resetLink) resetLink(name);
    hide();
}
