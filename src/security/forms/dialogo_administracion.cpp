/*
 * Builds a dialog in stages around one vertical layout. The constructor leaves that layout empty,
 * the derived class fills it, and termino adds the buttons and creates the object that guards
 * unsaved changes. From then on closing by rejection passes through that guard. The properties
 * variant prepares its tabs and its first page early, but places the tabs in the layout only in
 * its own termino.
 */
#include "security/forms/dialogo_administracion.h"

#include "widgets/aviso_cambios.h"
#include "security/forms/lista_pareada.h"
#include "security/forms/piezas_seguridad.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dravolt {

DialogoAdministracion::DialogoAdministracion(const char* nombre, const QString& titulo, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(nombre));
    if (!titulo.isEmpty())
        setWindowTitle(titulo);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_cuerpo = new QVBoxLayout(this);
}

void DialogoAdministracion::termino(QPushButton*& boton1, const char* nombre1, const QString& texto1,
                                    QPushButton*& boton2, const QString& texto2, int ancho, QWidget* primero,
                                    std::initializer_list<ListaPareada*> listas)
{
    m_cuerpo->addLayout(fila_botones(this, boton1, nombre1, texto1, boton2, "Button2", texto2));
    // Zero or a negative width leaves the minimum size to the layout.
    if (ancho > 0)
        setMinimumWidth(ancho);
    // The pointer names QDialog::reject, but the call is virtual, so a click lands in the override
    // below and asks first. Only the second button is connected here.
    connect(boton2, &QPushButton::clicked, this, &QDialog::reject);
    primero->setFocus();
    aviso = new AvisoCambios(this);
    for (ListaPareada* l : listas)
        connect(l, &ListaPareada::recibido, aviso, &AvisoCambios::marco);
}

void DialogoAdministracion::reject()
{
    // Needs termino to have run, since aviso is null until then. A refusal simply returns and the
    // dialog stays open.
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

PropiedadesAdministracion::PropiedadesAdministracion(const char* nombre, QWidget* parent)
    : DialogoAdministracion(nombre, QString(), parent)
{
    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    // Created without a parent; addTab in pagina_general hands it to the tab widget, which then
    // owns it.
    general = new QWidget;
    general->setObjectName(QStringLiteral("General"));
}

void PropiedadesAdministracion::pagina_general(QLabel* imagen, QLabel* titulo, QWidget* al_lado,
                                               std::initializer_list<std::pair<QString, QWidget*>> filas,
                                               QWidget* debajo)
{
    auto* cabeza = new QHBoxLayout;
    cabeza->addWidget(imagen);
    cabeza->addWidget(titulo, 1);
    if (al_lado)
        cabeza->addWidget(al_lado);
    auto* f = new QFormLayout;
    for (const auto& [texto, campo] : filas)
        f->addRow(texto, campo);
    auto* vg = new QVBoxLayout(general);
    vg->addLayout(cabeza);
    vg->addLayout(f);
    if (debajo)
        vg->addWidget(debajo);
    vg->addStretch();
    paginas->addTab(general, QStringLiteral("General"));
}

void PropiedadesAdministracion::termino(QPushButton*& boton1, QPushButton*& boton2, int ancho, QWidget* primero,
                                        std::initializer_list<ListaPareada*> listas)
{
    // The pages go in before the base termino adds the button row, because the layout stacks its
    // items in the order they arrive.
    cuerpo()->addWidget(paginas);
    DialogoAdministracion::termino(boton1, "Button1", QStringLiteral("Aceptar"), boton2, QStringLiteral("Cancelar"), ancho,
                                   primero, listas);
}

}  // namespace dravolt
