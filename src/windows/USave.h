#pragma once
// "Save-Parameters": recording on or off, the label of generated names, the
// duration after which the recorder starts a new file.

#include <QWidget>
#include <cstdint>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMyIO;
class TParams;
class IOperatorDialogs;

class TFSave : public QWidget {
    Q_OBJECT
public:
    // save1: the main window's "save" item, whose check mark follows recording;
    // dialogs: where a refused label is reported.
    TFSave(TParams& params, TMyIO& myio, QAction& save1, IOperatorDialogs& dialogs,
           QWidget* parent = nullptr);

    uint32_t Minutes() const { return pMinutes; }
    void ShowSave();
    void Nachfueren();

    QLabel* Label3;
    QLineEdit* edLabel;
    QCheckBox* RecBox;
    QLabel* Label1;
    QComboBox* DauerCombo;
    QLabel* Label2;
    QLineEdit* edSave;
    QPushButton* SaveOk;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void RecBoxClick();
    void DauerComboChange(int index);
    void edLabelChange(const QString& text);
    void SaveOkClick();

    TParams& m_params;
    TMyIO& m_myio;
    QAction& m_save1;
    IOperatorDialogs& m_dialogs;
    uint32_t pMinutes = 120;
};
