#pragma once
// "Envio de Vouchers via mail": the numbered manifests of the chosen destination's customs
// office, filtered by company and date; the vouchers of the ticked ones go as one page attached
// to a message for the destination's mailbox, handed to the user's mail program.

#include "parties/maestros.h"

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TListViewEx;

class TfrmEnviarCorreo : public QDialog {
    Q_OBJECT
public:
    // `maestros` gives the master tables the vouchers are filled from, asked when they are sent.
    explicit TfrmEnviarCorreo(std::function<Maestros()> maestros, QWidget* parent = nullptr);

    // Loads the manifests of the destination in `para`, the company in `empresas` and the period
    // in `fecha`.
    void cargo_lista();
    // The keys of the ticked manifests, in list order.
    QList<int> marcados() const;
    // "Enviar": mails the vouchers of the ticked manifests; the form closes when the mail
    // program took the message, and stays open (ticks kept) otherwise.
    void BitBtn1Click();

    QComboBox* de;
    QComboBox* para;
    QComboBox* empresas;
    QComboBox* fecha;
    TListViewEx* lsvLineas;
    QPushButton* BitBtn1;   // "Enviar"
    QPushButton* BitBtn2;   // "Cancelar"

protected:
    void showEvent(QShowEvent* evento) override;

private:
    std::function<Maestros()> m_maestros;
    bool m_mostrado = false;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
