/*
 * Drives the print configuration dialog: a company, country and kind are chosen, their template is
 * brought into the designer, edited, and saved, copied, imported or deleted. The constructor
 * builds the widgets in stages, connects them and loads an empty template; cargo_form then fills
 * the lists. The button and menu handlers mostly gather the choices with seleccion(), pass them to
 * m_config, and update the designer and labels from its result. Templates reach the designer
 * through the shared gl_plantilla_impresion, except imported files and the stored empty template.
 * The change notice guards whatever would discard unsaved design work, and a successful "Definir"
 * can lock the selection until "Cancelar" frees it.
 */
#include "printing/forms/form_config_impresion.h"

#include "widgets/aviso_cambios.h"
#include "widgets/items_combo.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/utiles_crt.h"
#include "printing/datos_impresion.h"
#include "printing/forms/disenador_plantillas.h"
#include "printing/forms/form_config_impresioncopiar.h"
#include "printing/forms/formlistaconfiguradas.h"
#include "printing/te_impresion.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in one of the
// lists could click one of them. Turning that off means a save or a delete runs only when its own
// button is pressed.
QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setAutoDefault(false);
    return b;
}

QToolButton* boton_rapido(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setText(texto);
    b->setToolTip(texto);
    return b;
}

QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

// The buddy gives the "&" in the text its effect: with "&Empresa:", Alt+E moves the focus to the
// company list.
QLabel* etiqueta(QWidget* padre, const QString& texto, QWidget* para)
{
    auto* l = new QLabel(texto, padre);
    l->setBuddy(para);
    return l;
}

// Rebuilds the country list with no signal sent and leaves nothing chosen. Without gl_paises the
// countries are skipped but the blank row is still added. Sorting comes before the blank row so
// that it cannot move that row, and the index is reset last because adding rows can select one.
void lleno_paises(QComboBox* combo)
{
    const QSignalBlocker b(combo);
    combo->clear();
    if (gl_paises) {
        lleno_combo(combo, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); });
        ordeno_combo(combo);
    }
    agrego_blanco_arriba(combo);
    combo->setCurrentIndex(-1);
}

}  // namespace

// gl_plantilla_impresion must exist before the dialog is made, because m_config is bound to it
// here. The widgets have to be created before distribuyo, ordeno_tab and conecto, which use their
// pointers. The lists stay empty until cargo_form is called.
TfrmConfigImpresion::TfrmConfigImpresion(QWidget* parent)
    : QDialog(parent), m_config(*gl_plantilla_impresion)
{
    setObjectName(QStringLiteral("frmConfigImpresion"));
    setWindowTitle(QStringLiteral("Configuración de Impresión"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowState(Qt::WindowMaximized);

    creo_seleccion();
    creo_guardado();
    creo_ocultos();
    creo_disenador();
    creo_menu();
    distribuyo();
    ordeno_tab();
    conecto();

    // FormCreate: the designer starts on the empty template, kept in memory.
    gl_plantilla_impresion->inicializo();
    // Taken right after inicializo, while the shared template is still empty. Later loads fill
    // that same object, so the empty definition could not be read from it at that point.
    m_vacia = gl_plantilla_impresion->definicion_fr3();
    cargo_plantilla_vacia();

    // Only the design counts as a change: the lists above it choose what to design.
    aviso = new AvisoCambios(this, false);
    // Connected after the empty template is in the designer, so that first load cannot count as a
    // change.
    connect(Designer, &TDisenadorPlantillas::cambio, aviso, &AvisoCambios::marco);
}

// The template to design: company, country and kind, "Definir", the reference's labels.
void TfrmConfigImpresion::creo_seleccion()
{
    empresas = nuevo_combo(this, "empresas");
    paises = nuevo_combo(this, "paises");
    tipos = nuevo_combo(this, "tipos");
    Button1 = boton(this, "Button1", QStringLiteral("Definir"));
    chkPlantillasDNA = casilla(this, "chkPlantillasDNA", QStringLiteral("Trabajar sobre plantillas de la DNA"));
    SpeedButton6 = boton_rapido(this, "SpeedButton6", QStringLiteral("Cancelar"));
    SpeedButton6->setToolButtonStyle(Qt::ToolButtonTextOnly);
    lblReferencia = new QLabel(this);
    lblReferencia->setObjectName(QStringLiteral("lblReferencia"));
    lblReferencia->hide();
    lblCantidadDePlantillas = new QLabel(this);
    lblCantidadDePlantillas->setObjectName(QStringLiteral("lblCantidadDePlantillas"));
    lblCantidadDePlantillas->hide();
}

// "Salvar" with its options, and the button that removes the company's template.
void TfrmConfigImpresion::creo_guardado()
{
    Button2 = boton(this, "Button2", QStringLiteral("Salvar"));
    chkPredeterminada = casilla(this, "chkPredeterminada", QStringLiteral("Utilizar como Predeterminada"));
    chkSoloDatos = casilla(this, "chkSoloDatos", QStringLiteral("Imprime Formulario"));
    // Despite its name, a ticked box means that the form is printed too: it is the opposite of the
    // template's SoloDatos flag, as Button5Click shows.
    chkSoloDatos->setChecked(true);
    salvarFondo = casilla(this, "salvarFondo", QStringLiteral("Salvar Imagen de Fondo"));
    btnEliminar = boton(this, "btnEliminar", QStringLiteral("Eliminar plantilla"));
    btnEliminar->hide();
}

// The copy group and the customs templates' buttons: made, hidden, never shown.
void TfrmConfigImpresion::creo_ocultos()
{
    chkCopiar = casilla(this, "chkCopiar", QStringLiteral("Copiar Desde:"));
    grupoCopiar = new QGroupBox(this);
    grupoCopiar->setObjectName(QStringLiteral("grupoCopiar"));
    empresasCopiar = nuevo_combo(grupoCopiar, "empresasCopiar");
    paisesCopiar = nuevo_combo(grupoCopiar, "paisesCopiar");
    Button5 = boton(grupoCopiar, "Button5", QStringLiteral("Copiar"));
    SpeedButton5 = boton_rapido(grupoCopiar, "SpeedButton5", QStringLiteral("Elimina todas las plantillas de la empresa seleccionada"));
    SpeedButton4 = boton_rapido(grupoCopiar, "SpeedButton4", QStringLiteral("Elimina la plantilla seleccionada"));
    SpeedButton3 = boton_rapido(grupoCopiar, "SpeedButton3", QStringLiteral("Salvar a todas"));
    SpeedButton2 = boton_rapido(grupoCopiar, "SpeedButton2", QStringLiteral("Importar FR3"));
    SpeedButton1 = boton_rapido(grupoCopiar, "SpeedButton1", QStringLiteral("Exportar FR3"));
    auto* copia = new QHBoxLayout(grupoCopiar);
    for (QWidget* w : std::initializer_list<QWidget*>{empresasCopiar, paisesCopiar, Button5, SpeedButton5, SpeedButton4,
                                                      SpeedButton3, SpeedButton2, SpeedButton1})
        copia->addWidget(w);
    Button3 = boton(this, "Button3", QStringLiteral("CARGAR DNA"));
    Button4 = boton(this, "Button4", QStringLiteral("SALVAR DNA"));
    Button6 = boton(this, "Button6", QStringLiteral("Limpia Todo"));
    for (QWidget* w : std::initializer_list<QWidget*>{chkCopiar, grupoCopiar, Button3, Button4, Button6})
        w->hide();
}

// The designer's panel, and the file dialog of "Importar" and "Exportar".
void TfrmConfigImpresion::creo_disenador()
{
    PanelDisenador = new QWidget(this);
    PanelDisenador->setObjectName(QStringLiteral("PanelDisenador"));
    Designer = new TDisenadorPlantillas(PanelDisenador);
    auto* panel = new QVBoxLayout(PanelDisenador);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(Designer);

    od = new QFileDialog(this);
    od->setObjectName(QStringLiteral("od"));
    od->setNameFilter(QStringLiteral("*.fr3"));
    od->setDefaultSuffix(QStringLiteral("fr3"));
    // Saving accepts a name that does not exist yet, while opening requires an existing file. The
    // default suffix completes a typed name, so "modelo" is saved as "modelo.fr3". An empty string
    // means the user cancelled, and the callers then do nothing.
    elijo_archivo = [this](bool guardar) {
        od->setAcceptMode(guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        od->setFileMode(guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (od->exec() != QDialog::Accepted || od->selectedFiles().isEmpty())
            return QString();
        return od->selectedFiles().constFirst();
    };
}

// The menu "Plantilla".
void TfrmConfigImpresion::creo_menu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* plantilla = MainMenu1->addMenu(QStringLiteral("&Plantilla"));
    plantilla->setObjectName(QStringLiteral("Plantilla1"));
    auto accion = [&](const char* nombre, const QString& texto) {
        QAction* a = plantilla->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        return a;
    };
    Exportar1 = accion("Exportar1", QStringLiteral("Exportar"));
    Importar1 = accion("Importar1", QStringLiteral("Importar"));
    plantilla->addSeparator();
    Aplicarconfiguraciona1 = accion("Aplicarconfiguraciona1", QStringLiteral("Aplicar configuracion a"));
    Copiardesde1 = accion("Copiardesde1", QStringLiteral("Copiar desde"));
    plantilla->addSeparator();
    Eliminartodas1 = accion("Eliminartodas1", QStringLiteral("Eliminar todas"));
}

// The menu, the selection row, the save row and the designer below them.
void TfrmConfigImpresion::distribuyo()
{
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(etiqueta(this, QStringLiteral("&Empresa:"), empresas));
    fila1->addWidget(empresas, 2);
    fila1->addWidget(etiqueta(this, QStringLiteral("Pa&is:"), paises));
    fila1->addWidget(paises, 1);
    fila1->addWidget(etiqueta(this, QStringLiteral("&Tipo:"), tipos));
    fila1->addWidget(tipos, 1);
    fila1->addWidget(Button1);
    fila1->addWidget(chkPlantillasDNA);
    fila1->addWidget(SpeedButton6);
    fila1->addWidget(lblReferencia);
    fila1->addWidget(lblCantidadDePlantillas);
    fila1->addStretch();
    auto* fila2 = new QHBoxLayout;
    fila2->addWidget(Button2);
    fila2->addWidget(chkPredeterminada);
    fila2->addWidget(chkSoloDatos);
    fila2->addWidget(salvarFondo);
    fila2->addWidget(btnEliminar);
    fila2->addWidget(chkCopiar);
    fila2->addWidget(grupoCopiar);
    fila2->addWidget(Button3);
    fila2->addWidget(Button4);
    fila2->addWidget(Button6);
    fila2->addStretch();
    auto* todo = new QVBoxLayout(this);
    // A QDialog has no menu bar area of its own as a QMainWindow has; the layout keeps room for it
    // above the rows.
    todo->setMenuBar(MainMenu1);
    todo->addLayout(fila1);
    todo->addLayout(fila2);
    // The stretch of 1 gives the spare height to the designer, so the two rows of controls keep
    // their natural height.
    todo->addWidget(PanelDisenador, 1);
    resize(1280, 700);
}

// The two rows left to right, then the designer.
void TfrmConfigImpresion::ordeno_tab()
{
    // Each call places its second widget right after its first, so the chain must be built from
    // first to last. A new control has to be inserted between its two neighbours here.
    setTabOrder(empresas, paises);
    setTabOrder(paises, tipos);
    setTabOrder(tipos, Button1);
    setTabOrder(Button1, chkPlantillasDNA);
    setTabOrder(chkPlantillasDNA, SpeedButton6);
    setTabOrder(SpeedButton6, Button2);
    setTabOrder(Button2, chkPredeterminada);
    setTabOrder(chkPredeterminada, chkSoloDatos);
    setTabOrder(chkSoloDatos, salvarFondo);
    setTabOrder(salvarFondo, btnEliminar);
    setTabOrder(btnEliminar, Designer);
}

// The check boxes use clicked, which setChecked from code does not emit, so handlers that set them
// start no further handler. The company list uses currentIndexChanged, which also fires when code
// changes the row.
void TfrmConfigImpresion::conecto()
{
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(btnEliminar, &QPushButton::clicked, this, [this] { btnEliminarClick(); });
    connect(empresas, &QComboBox::currentIndexChanged, this, [this] { empresasChange(); });
    connect(chkCopiar, &QCheckBox::clicked, this, [this] { chkCopiarClick(); });
    // Shares the handler of chkCopiar: while that box is unticked, clicking this one hides the
    // copy group and clears its two lists.
    connect(chkPredeterminada, &QCheckBox::clicked, this, [this] { chkCopiarClick(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Exportar1, &QAction::triggered, this, [this] { Exportar1Click(); });
    connect(Importar1, &QAction::triggered, this, [this] { Importar1Click(); });
    connect(Aplicarconfiguraciona1, &QAction::triggered, this, [this] { Aplicarconfiguraciona1Click(); });
    connect(Copiardesde1, &QAction::triggered, this, [this] { Copiardesde1Click(); });
    connect(Eliminartodas1, &QAction::triggered, this, [this] { Eliminartodas1Click(); });
    chkCopiar->installEventFilter(this);
}

TfrmConfigImpresion::~TfrmConfigImpresion() = default;

// Qt sends both Escape and the window's close button through reject, so this one check covers
// both. When the user chooses to stay, the base method is not called and the dialog remains open
// with its design.
void TfrmConfigImpresion::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Must be called after construction to fill the lists. All of them are left with no row chosen, so
// the user has to pick a template before anything can be defined.
void TfrmConfigImpresion::cargo_form()
{
    sin_errores([this] {
        ItemsCombo items(tipos);
        gl_plantilla_impresion->cargo_combo(items);
        tipos->setCurrentIndex(-1);
    });
    sin_errores([this] {
        // empresasChange is already connected. Qt selects the first row added to an empty list, so
        // without the blocker filling it would run that handler and alter the country list and the
        // default box.
        const QSignalBlocker b(empresas);
        lleno_empresas(empresas);
        // Row 0 stands for the default template, and seleccion() and empresasChange() recognise it
        // by that position. It is therefore inserted after the companies, and the list must not be
        // sorted again afterwards. Its code 0 also keeps it out of the companies gathered by
        // SpeedButton3Click.
        empresas->insertItem(0, QStringLiteral("Predeterminada"), 0);
        empresas->setCurrentIndex(-1);
        // The copy list gets the companies without the "Predeterminada" row.
        lleno_empresas(empresasCopiar);
    });
    sin_errores([this] {
        lleno_paises(paises);
        lleno_paises(paisesCopiar);
    });
}

// Replaces the rows of the given list with three fixed kinds. Signals are not blocked, so handlers
// connected to that list run while it is refilled.
void TfrmConfigImpresion::CargoComboTipos(QComboBox* combo)
{
    combo->clear();
    combo->addItems({QStringLiteral("MIC"), QStringLiteral("CRT"), QStringLiteral("CONTINUACION")});
}

// Reads the choices as they stand, also while the lists are disabled. A list with no row chosen
// gives an empty name. With "Predeterminada" chosen, predeterminada is true, empresa is 0 and
// empresaNom is "Predeterminada"; the company code is not looked up in that case.
SeleccionConfig TfrmConfigImpresion::seleccion() const
{
    SeleccionConfig s;
    s.tipo = tipos->currentIndex() >= 0 ? tipos->currentText() : QString();
    s.predeterminada = empresas->currentIndex() == 0;
    s.empresa = s.predeterminada ? 0 : codigo_elegido(empresas);
    s.empresaNom = empresas->currentIndex() >= 0 ? empresas->currentText() : QString();
    s.pais = codigo_elegido(paises);
    s.paisNom = paises->currentIndex() >= 0 ? paises->currentText() : QString();
    s.dna = chkPlantillasDNA->isChecked();
    return s;
}

// Undoes what Button1Click shows for a template it found, including the delete button. It leaves
// the selection lock alone; habilito_seleccion handles that.
void TfrmConfigImpresion::limpio_referencia()
{
    lblReferencia->clear();
    lblReferencia->hide();
    lblCantidadDePlantillas->clear();
    lblCantidadDePlantillas->hide();
    btnEliminar->hide();
}

// Uses the copy kept since construction, so it works whatever gl_plantilla_impresion now holds,
// and it does not alter that object.
void TfrmConfigImpresion::cargo_plantilla_vacia()
{
    Designer->cargo_definicion(m_vacia);
}

// The enabled state of the kind list doubles as the record that a template has been defined:
// Button2Click reads it to set definida. Disabling that list for another reason would change what
// a save is told.
void TfrmConfigImpresion::habilito_seleccion(bool a)
{
    tipos->setEnabled(a);
    empresas->setEnabled(a);
    paises->setEnabled(a);
    chkPlantillasDNA->setEnabled(a);
}

// The wanted template must already be in gl_plantilla_impresion, so call this only after m_config
// has loaded it there. With con_datos false the designer keeps the data sets it already offers.
// The pointers handed over are borrowed; the global objects keep their ownership.
void TfrmConfigImpresion::cargo_en_disenador(bool con_datos)
{
    Designer->cargo_definicion(gl_plantilla_impresion->definicion_fr3());
    // Each definition replaces the data sets the designer offers.
    if (con_datos)
        Designer->pongo_juegos(juegos_datos_impresion(JuegosDatosImpresion{
            .caratula = gl_datos_impresion_mic.get(),
            .crt = gl_datos_impresion_crt.get(),
            .continuacion = gl_datos_impresion_miccrt.get(),
        }));
}

void TfrmConfigImpresion::Button1Click()
{
    // Another template replaces the one being designed.
    if (!aviso->puedo_cerrar())
        return;
    // Cleared only once the user has agreed to go on, so a refusal leaves the current labels and
    // delete button in place, while a search that finds nothing shows none from the previous
    // template.
    limpio_referencia();
    const SeleccionConfig s = seleccion();
    const auto r = m_config.definir(s);
    // An unset value means there is nothing to say about the default box, so it keeps its state.
    // This is applied even when no template was loaded.
    if (r.utilizar_predeterminada)
        chkPredeterminada->setChecked(*r.utilizar_predeterminada);
    // Two cases end here. If a search was made without result, the designer goes to the empty
    // template; if no search was made, the current design stays. Neither one locks the selection.
    if (!r.cargada) {
        if (r.buscada)
            cargo_plantilla_vacia();
        return;
    }
    chkSoloDatos->setChecked(r.imprime_formulario);
    cargo_en_disenador(true);
    // A freshly loaded template has no edits. The mark is cleared after loading, so it ends up
    // clear even if the load itself reports a change.
    aviso->olvido();
    // Only a locking result goes on to show the reference and the delete button and to freeze the
    // lists, so that a later save or delete applies to the same company, country and kind that
    // were defined.
    if (!r.bloquea)
        return;
    btnEliminar->show();
    lblReferencia->setText(r.referencia);
    lblReferencia->show();
    if (!r.cantidad.isEmpty()) {
        lblCantidadDePlantillas->setText(r.cantidad);
        lblCantidadDePlantillas->show();
    }
    habilito_seleccion(false);
}

// Saves the design as it is in the designer, with the current choices. The change mark is cleared
// only on success, so after a failed save the user is still asked before the work is discarded.
void TfrmConfigImpresion::Button2Click()
{
    const SeleccionConfig s = seleccion();
    ConfigImpresion::OpcionesSalvar o;
    o.definida = !tipos->isEnabled();
    o.imprime_formulario = chkSoloDatos->isChecked();
    o.salvar_fondo = salvarFondo->isChecked();
    o.utilizar_predeterminada = chkPredeterminada->isChecked();
    // Override cursors are stacked, so each one set needs its restore. The result is kept in a
    // variable so that the cursor is restored before anything else happens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_config.salvar(Designer->definicion(), s, o);
    QApplication::restoreOverrideCursor();
    if (ok)
        aviso->olvido();
    // With "Predeterminada" chosen the box stays checked: it is what that choice saves.
    if (ok && !s.predeterminada)
        chkPredeterminada->setChecked(false);
}

// Replaces the design only. The selection and its lock stay as they are, so a later "Salvar"
// stores the imported design under the template currently chosen. A cancelled dialog or an empty
// definition changes nothing.
void TfrmConfigImpresion::Importar1Click()
{
    const QString archivo = elijo_archivo(false);
    if (archivo.isEmpty())
        return;
    const QByteArray definicion = ConfigImpresion::importo(archivo);
    if (!definicion.isEmpty()) {
        Designer->cargo_definicion(definicion);
        aviso->marco();     // imported, not yet saved
    }
}

void TfrmConfigImpresion::Exportar1Click()
{
    const QString archivo = elijo_archivo(true);
    if (!archivo.isEmpty())
        m_config.exporto(archivo);
}

// The result tells whether the dialog was shown, not whether it was accepted. It is false when
// m_config does not allow asking for this kind and destination, and origen is then untouched.
// After a cancel it is true and origen is a blank DataCopia, so callers pass that blank on to
// m_config.
bool TfrmConfigImpresion::pido_origen_copia(int cod, DataCopia& origen, const DataCopia& destino, const QString& tarea,
                                            const QString& mensaje)
{
    if (!ConfigImpresion::puedo_pedir_origen(cod, destino))
        return false;
    origen = DataCopia{};
    Tform_config_impresion_copiar f(this);
    f.gbTarea->setTitle(tarea);
    f.gbMensaje->setTitle(mensaje);
    f.cargoForm(tipos->currentText(), origen, destino);
    if (f.exec() == QDialog::Accepted)
        origen = f.origen();
    return true;
}

namespace {

// The values are matched by position: company code and name, then country code and name. For the
// default template the company code is 0.
DataCopia destino_de(const SeleccionConfig& s)
{
    return DataCopia{s.empresa, s.empresaNom, s.pais, s.paisNom};
}

}  // namespace

void TfrmConfigImpresion::Copiardesde1Click()
{
    const SeleccionConfig s = seleccion();
    const int cod = doy_codigo_tipo(s.tipo);
    DataCopia origen;
    const DataCopia destino = destino_de(s);
    if (!pido_origen_copia(cod, origen, destino, QStringLiteral("Copiar la configuracion desde"),
                           QStringLiteral("Destino de la copia")))
        return;
    // The copy changes stored data, not the designer, so "Definir" is run again to show it. That
    // path asks first about unsaved changes; refusing keeps the current design although the copy
    // is done.
    if (m_config.copio_desde(cod, origen, destino, s))
        Button1Click();
}

// Uses the same dialog as Copiardesde1Click with the roles reversed in its titles: the current
// selection goes in as the destination but is presented as the origin, and what the user picks
// comes back in origen.
void TfrmConfigImpresion::Aplicarconfiguraciona1Click()
{
    const SeleccionConfig s = seleccion();
    DataCopia origen;
    if (!pido_origen_copia(doy_codigo_tipo(s.tipo), origen, destino_de(s), QStringLiteral("Aplicar configuracion a"),
                           QStringLiteral("Origen de la configuracion")))
        return;
    if (m_config.aplico_configuracion(origen))
        aplico_configuracion();
}

// The labels and the design are reset only when the deletion was carried out; with another result
// both stay.
void TfrmConfigImpresion::Eliminartodas1Click()
{
    if (m_config.elimino_todas(seleccion()) == ConfigImpresion::Resultado::Hecho) {
        limpio_referencia();
        cargo_plantilla_vacia();
    }
}

// A missing choice sends the focus to the company list so the user can complete it, and a deletion
// that was not done leaves the design on screen.
void TfrmConfigImpresion::btnEliminarClick()
{
    switch (m_config.elimino_plantilla(seleccion())) {
    case ConfigImpresion::Resultado::FaltaSeleccion: empresas->setFocus(); break;
    case ConfigImpresion::Resultado::Hecho:
        limpio_referencia();
        cargo_plantilla_vacia();
        break;
    case ConfigImpresion::Resultado::NoHecho: break;
    }
}

// Row 0, the default template, has no country, so that list is cleared and disabled and the
// default box is forced on. Another row, or none, frees both and unticks the box, so a tick made
// earlier does not carry over to the next company. The country cleared before is not restored.
void TfrmConfigImpresion::empresasChange()
{
    if (empresas->currentIndex() == 0) {
        paises->setCurrentIndex(-1);
        paises->setEnabled(false);
        chkPredeterminada->setChecked(true);
        chkPredeterminada->setEnabled(false);
    } else {
        paises->setEnabled(true);
        chkPredeterminada->setEnabled(true);
        chkPredeterminada->setChecked(false);
    }
}

// Closing the group also drops its two choices, so reopening it starts with no company or country
// selected.
void TfrmConfigImpresion::chkCopiarClick()
{
    grupoCopiar->setVisible(chkCopiar->isChecked());
    if (!chkCopiar->isChecked()) {
        empresasCopiar->setCurrentIndex(-1);
        paisesCopiar->setCurrentIndex(-1);
    }
}

void TfrmConfigImpresion::SpeedButton6Click()
{
    // The template being designed is given up (asked first when it has changes): the designer
    // goes back to the empty template and the selection is free again for another choice.
    if (!aviso->puedo_cerrar())
        return;
    limpio_referencia();
    cargo_plantilla_vacia();
    aviso->olvido();
    habilito_seleccion(true);
    // Has to follow habilito_seleccion, because a disabled list cannot take the focus.
    tipos->setFocus();
}

// Needs a kind and a company with a code above 0, so nothing is copied for "Predeterminada", whose
// code is 0. The copy goes to the shared template and from there to the designer.
void TfrmConfigImpresion::Button5Click()
{
    const int cod = doy_codigo_tipo(tipos->currentText());
    if (cod <= 0 || codigo_elegido(empresas) <= 0)
        return;
    if (!m_config.copio_a_disenio(cod, codigo_elegido(empresasCopiar), codigo_elegido(paisesCopiar)))
        return;
    chkSoloDatos->setEnabled(true);
    // The box states the reverse of the flag: SoloDatos true leaves "Imprime Formulario" unticked.
    chkSoloDatos->setChecked(!gl_plantilla_impresion->SoloDatos);
    cargo_en_disenador(false);
}

void TfrmConfigImpresion::SpeedButton3Click()
{
    // Stays disabled until the pass over the companies ends, so a second click cannot start
    // another one meanwhile.
    SpeedButton3->setEnabled(false);
    QList<QPair<int, QString>> lista;
    // Only rows with a code above 0 are companies to save to. With codes 0, 5 and 9 the list holds
    // 5 and 9, and the default row is left out.
    for (int i = 0; i < empresas->count(); ++i)
        if (empresas->itemData(i).toInt() > 0)
            lista.append({empresas->itemData(i).toInt(), empresas->itemText(i)});
    m_config.salvo_a_todas(Designer->definicion(), seleccion(), chkSoloDatos->isChecked(), lista);
    SpeedButton3->setEnabled(true);
}

void TfrmConfigImpresion::SpeedButton4Click()
{
    if (m_config.elimino_seleccionada(seleccion()) == ConfigImpresion::Resultado::FaltaSeleccion)
        empresas->setFocus();
}

// Gathers the codes of all the rows in the country list, without the filter used for companies; a
// row with no number as its data gives 0.
void TfrmConfigImpresion::SpeedButton5Click()
{
    QList<int> lista;
    for (int i = 0; i < paises->count(); ++i)
        lista.append(paises->itemData(i).toInt());
    if (m_config.elimino_todas_empresa(seleccion(), lista) == ConfigImpresion::Resultado::FaltaSeleccion)
        empresas->setFocus();
}

void TfrmConfigImpresion::Button4Click()
{
    m_config.salvar_dna(Designer->definicion());
}

void TfrmConfigImpresion::Button6Click()
{
    m_config.limpio_todo();
}

// Watches the keys pressed on chkCopiar and passes their characters one by one to m_config, which
// decides when the list of configured templates opens. Both Enter keys are handed over as "\r" and
// then consumed, so the dialog does not act on them too. Other keys return false and still reach
// the check box, for example Space to tick it.
bool TfrmConfigImpresion::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == chkCopiar && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const QString texto = enter ? QStringLiteral("\r") : k->text();
        for (const QChar c : texto) {
            if (m_config.tecla_lista(c)) {
                TfrmListaConfiguradas lista(this);
                lista.cargo_form();
                lista.exec();
            }
        }
        return enter;
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace dravolt
