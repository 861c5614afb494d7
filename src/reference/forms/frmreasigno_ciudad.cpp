/*
 * Merges one city into another: the first is replaced by the second and then removed. Choosing a
 * country fills both lists with its cities, and SpeedButton1Click checks the pair, asks for
 * confirmation and has gl_ciudades do the conversion. The form stays open afterwards, so several
 * cities can be merged in a row, and Cancelar closes it.
 */
#include "reference/forms/frmreasigno_ciudad.h"

#include "base/mensajes.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_ciudades.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace dravolt {

Tfrmreasigno_ciudad::Tfrmreasigno_ciudad(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmreasigno_ciudad"));
    setWindowTitle(QStringLiteral("Reasignar Ciudades"));
    paises = lista_codigos(this, "paises");
    ciudad1 = lista_codigos(this, "ciudad1");
    ciudad2 = lista_codigos(this, "ciudad2");
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Convertir en"));

    // A way out that is not the window's close box: Escape or "Cancelar" close the form.
    Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    // A push button in a dialog is auto-default, so without this Enter in one of the lists could
    // press Cancelar and close the form.
    Cancelar->setAutoDefault(false);

    auto* f = new QFormLayout(this);
    f->addRow(QStringLiteral("Pais:"), paises);
    f->addRow(QStringLiteral("Ciudad:"), ciudad1);
    f->addRow(QString(), SpeedButton1);
    f->addRow(QStringLiteral("Ciudad:"), ciudad2);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Cancelar);
    f->addRow(botones);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);

    connect(paises, &QComboBox::activated, this, [this] { paisesChange(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(*paises);
}

void Tfrmreasigno_ciudad::paisesChange()
{
    // Both lists come from the same country, so a city can be merged only with another of that
    // country.
    sin_errores([&] {
        const int pais = codigo_elegido(paises);
        gl_ciudades->CargoCombo(*ciudad1, pais);
        gl_ciudades->CargoCombo(*ciudad2, pais);
    });
}

void Tfrmreasigno_ciudad::SpeedButton1Click()
{
    const int c1 = codigo_elegido(ciudad1);
    const int c2 = codigo_elegido(ciudad2);
    // A list with no selection gives 0, and the click then converts nothing.
    if (c1 > 0 && c2 > 0) {
        // Converting a city into itself would delete a city that documents still use.
        if (c1 == c2) {
            muestro_mensaje_error(QStringLiteral("Debe elegir dos ciudades distintas"));
        } else if (pregunto_confirmacion(QStringLiteral("La ciudad ") + ciudad1->currentText()
                                         + QStringLiteral(" se reemplazara por ") + ciudad2->currentText()
                                         + QStringLiteral(" en todos los documentos y se eliminara. ¿Continua?"))) {
            // The direction matters: with c1 = 7 and c2 = 12, documents of city 7 pass to 12 and
            // city 7 is deleted. Swapped arguments would delete the city meant to stay.
            sin_errores([&] { gl_ciudades->ConviertoCiudad(c1, c2); });
        }
    }
    // Reloads on every path, so a city just deleted can no longer be chosen; it also drops the
    // current selection when the user declines.
    paisesChange();
}

}  // namespace dravolt
