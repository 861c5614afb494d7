/*
 * Edits one numbering row through the pointer n, which the opener sets before calling cargo_form()
 * to show it. Accepting checks both formats, copies the widgets into the row and closes the
 * dialog; the row changes in memory only, and nothing is stored from here. Cancelling goes through
 * reject() and leaves the row as it was.
 */
#include "parties/forms/frm_numeraciones.h"

#include "widgets/aviso_cambios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_empresa.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

namespace {

// A format must give numbers whose counter reads back, or the documents of the company could
// never be numbered with it; an empty format proposes no number.
bool formato_aceptable(const QString& formato)
{
    // The empty format is let through before empresa is asked, so either format may be left blank;
    // BitBtn1Click() refuses the row when both are.
    return formato.isEmpty() || empresa::formato_se_lee(formato);
}

}  // namespace

Tfrm_numeraciones::Tfrm_numeraciones(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_numeraciones"));
    setWindowTitle(QStringLiteral("Numeracion de Documentos"));

    pais = nuevo_combo(this, "pais");
    ultimo_mic = nueva_edicion(this, "ultimo_mic", 9, false);
    // Nine digits reach 999999999 at most, below the 2147483647 a 32-bit int holds, so toInt()
    // reads the counter without overflow when the dialog is accepted.
    solo_digitos(ultimo_mic, 9);
    formato_mic = nueva_edicion(this, "formato_mic", Numeraciones::kFormato, false);
    ultimo_crt = nueva_edicion(this, "ultimo_crt", 9, false);
    solo_digitos(ultimo_crt, 9);
    formato_crt = nueva_edicion(this, "formato_crt", Numeraciones::kFormato, false);
    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Pais Destino:"), this), 0, 0);
    g->addWidget(pais, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Ultimo Mic:"), this), 1, 0);
    g->addWidget(ultimo_mic, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Formato:"), this), 1, 2);
    g->addWidget(formato_mic, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Ultimo Crt:"), this), 2, 0);
    g->addWidget(ultimo_crt, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Formato:"), this), 2, 2);
    g->addWidget(formato_crt, 2, 3);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(g);
    todo->addLayout(botones);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    sin_errores([this] {
        if (gl_paises) {
            lleno_combo(pais, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); });
            ordeno_combo(pais);
        }
        pais->setCurrentIndex(-1);
    });
    // Null until this point, and reject() uses it without a test, so nothing earlier in the
    // constructor may close the dialog.
    aviso = new AvisoCambios(this);
}

// The cancel button, Escape and the window's close box all end here. accept() does not pass
// through it, so accepted changes raise no question.
void Tfrm_numeraciones::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void Tfrm_numeraciones::cargo_form()
{
    if (!n)
        return;
    // A country of 0 marks the default row and is shown as no selection; codigo_elegido() turns
    // that back into 0 on accepting.
    if (n->pais != 0)
        elijo_codigo(pais, n->pais);
    else
        pais->setCurrentIndex(-1);
    ultimo_mic->setText(QString::number(n->mic));
    ultimo_crt->setText(QString::number(n->crt));
    formato_mic->setText(n->formato_mic);
    formato_crt->setText(n->formato_crt);
}

// Every check comes before the first write to the row, so a refusal leaves n unchanged and the
// dialog open.
void Tfrm_numeraciones::BitBtn1Click()
{
    if (!n)
        return;
    // A row says how its numbers are written. Its country is the destination it numbers; with
    // none it is the company's default row, of which the editor admits one like any country.
    if (formato_mic->text().trimmed().isEmpty() && formato_crt->text().trimmed().isEmpty()) {
        rechazo(formato_mic, QStringLiteral("Debe digitar el Formato de la numeracion"));
        return;
    }
    if (!formato_aceptable(formato_mic->text())) {
        rechazo(formato_mic, QStringLiteral("Formato Mic invalido"));
        return;
    }
    if (!formato_aceptable(formato_crt->text())) {
        rechazo(formato_crt, QStringLiteral("Formato Crt invalido"));
        return;
    }
    // An emptied counter box is stored as 0, since toInt() gives 0 for text that is no number.
    n->pais = codigo_elegido(pais);
    n->mic = ultimo_mic->text().toInt();
    n->crt = ultimo_crt->text().toInt();
    n->formato_mic = formato_mic->text();
    n->formato_crt = formato_crt->text();
    accept();
}

}  // namespace dravolt
