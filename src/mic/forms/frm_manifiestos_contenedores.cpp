// "Contenedores" with their links to the lines, the seals, the errors and the original PDF, and
// the commands of the detail lists and buttons wired in one place.
#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/items_combo.h"
#include "widgets/listviewex.h"
#include "widgets/numeros_formulario.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_tablas.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "mic/editor_mic.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/frm_manifiestos_comun.h"
#include "mic/forms/nuevo_cont.h"
#include "mic/forms/panta_err.h"
#include "mic/te_mic.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>

namespace dravolt {

using namespace manifiestos;

namespace {

// The columns of container numbers and types are as wide as a whole number ("CSQU-305438-7")
// and as the longest text they hold, so that neither is cut. The lists are sized at every fill,
// also empty: their headings' measures and the number's width are kept for the font.
void ajusto_columnas_contenedor(TListViewEx* lista, std::initializer_list<int> columnas)
{
    // The measured width is kept between calls, one copy for each thread, and -1 means that
    // nothing has been measured yet. The font's key is kept beside it, so a list with another font
    // measures again instead of using a width that belongs to the old one.
    thread_local QString fuente_numero;   // the key of the font the number was measured in
    thread_local int ancho_numero = -1;
    if (const QString fuente = lista->font().key(); ancho_numero < 0 || fuente != fuente_numero) {
        fuente_numero = fuente;
        ancho_numero = lista->fontMetrics().horizontalAdvance(QStringLiteral("CSQU-305438-7"));
    }
    // 16 pixels more than the bare text, so that a whole number does not touch the edges of its
    // cell.
    const int numero = ancho_numero + 16;
    for (int c : columnas) {
        // Two steps: first the width of the contents and heading, then that width raised to the
        // number's if it is smaller. With a number of 90 pixels the floor is 106: a column whose
        // contents need 70 ends at 106, one that needs 140 stays at 140.
        lista->setColumnWidth(c, lista->ancho_contenido_y_titulo(c));   // as resizeColumnToContents
        lista->setColumnWidth(c, std::max(lista->columnWidth(c), numero));
    }
}

QString texto_operacion_aso(const QString& codigo)
{
    if (codigo == QLatin1String("A"))
        return QStringLiteral("Alta");
    if (codigo == QLatin1String("B"))
        return QStringLiteral("Baja");
    if (codigo == QLatin1String("M"))
        return QStringLiteral("Modificacion");
    // Any other code, the empty one included, leaves the operation cell blank instead of showing a
    // raw letter.
    return QString();
}

}  // namespace

void TFrm_Manifiestos::conecto_detalle()
{
    // The menus come first: the two calls that connect commands and list keys use the QAction
    // members set here, and the key handlers copy those pointers when they are made.
    creo_menus_detalle();
    conecto_comandos_detalle();
    conecto_botones_de_campo();
    conecto_teclas_listas();
}

// The pop-up menus of the containers, their links and the countries of passage.
void TFrm_Manifiestos::creo_menus_detalle()
{
    menuContenedores = menu_de_lista(contenedores, "menuContenedores");
    Agregar2 = item_menu(menuContenedores, "Agregar2", QStringLiteral("Agregar"));
    Modificar3 = item_menu(menuContenedores, "Modificar3", QStringLiteral("Modificar"));
    Eliminar3 = item_menu(menuContenedores, "Eliminar3", QStringLiteral("Eliminar"));
    AsociaratodaslasLineas1 = item_menu(menuContenedores, "AsociaratodaslasLineas1", QStringLiteral("Asociar a todas las Lineas"));
    menuAsos = menu_de_lista(asos_contenedores, "menuAsos");
    Modificar4 = item_menu(menuAsos, "Modificar4", QStringLiteral("Modificar"));
    Eliminar4 = item_menu(menuAsos, "Eliminar4", QStringLiteral("Eliminar"));
    menuPaises = menu_de_lista(paises_paso, "menuPaises");
    Agregar1 = item_menu(menuPaises, "Agregar1", QStringLiteral("Agregar"));
    Modificar1 = item_menu(menuPaises, "Modificar1", QStringLiteral("Modificar"));
    Eliminar1 = item_menu(menuPaises, "Eliminar1", QStringLiteral("Eliminar"));
    Marcarcomo1 = menuPaises->addMenu(QStringLiteral("Marcar como"));
    // addMenu sets only the title, so the submenu is given its object name by hand.
    Marcarcomo1->setObjectName(QStringLiteral("Marcarcomo1"));
    Numerado1 = item_menu(Marcarcomo1, "Numerado1", QStringLiteral("Numerado"));
    Nonumerado1 = item_menu(Marcarcomo1, "Nonumerado1", QStringLiteral("No numerado"));
    // The marked columns are the ones that show numbers: gross weight in the containers, line
    // number and packages in the links. They are column positions, so they must follow any change
    // in the headings given by creo_pagina_contenedores.
    contenedores->setTagColumna(2, 1);
    asos_contenedores->setTagColumna(1, 1);
    asos_contenedores->setTagColumna(3, 1);
}

// The menus' commands, the foot's buttons, and Ctrl+Tab between pages.
void TFrm_Manifiestos::conecto_comandos_detalle()
{
    connect(Agregar2, &QAction::triggered, this, [this] { Agregar2Click(); });
    connect(Modificar3, &QAction::triggered, this, [this] { Modificar3Click(); });
    connect(Eliminar3, &QAction::triggered, this, [this] { Eliminar3Click(); });
    connect(AsociaratodaslasLineas1, &QAction::triggered, this, [this] { AsociaratodaslasLineas1Click(); });
    // The clicked item is not passed on: Modificar3Click looks up the selected row itself, so the
    // menu, the double click and Enter share one path.
    connect(contenedores, &QTreeWidget::itemDoubleClicked, this, [this] { Modificar3Click(); });
    connect(Modificar4, &QAction::triggered, this, [this] { Modificar4Click(); });
    connect(Eliminar4, &QAction::triggered, this, [this] { Eliminar4Click(); });
    connect(Agregar1, &QAction::triggered, this, [this] { Agregar1Click(); });
    connect(Modificar1, &QAction::triggered, this, [this] { Modificar1Click(); });
    connect(Eliminar1, &QAction::triggered, this, [this] { Eliminar1Click(); });
    connect(Numerado1, &QAction::triggered, this, [this] { Numerado1Click(); });
    connect(Nonumerado1, &QAction::triggered, this, [this] { Nonumerado1Click(); });
    connect(boton_precintos, &QPushButton::clicked, this, [this] { boton_precintosClick(); });
    // creo_ruta_del_viaje makes this button disabled; it is enabled here, together with its
    // command, so that it can't be pressed while it does nothing.
    BotonOEA->setEnabled(true);
    connect(BotonOEA, &QPushButton::clicked, this, [this] { BotonOEAClick(); });
    // Enabling does not show it: creo_pie also hides the button, and that is left as it is here.
    mal->setEnabled(true);
    connect(mal, &QPushButton::clicked, this, [this] { malClick(); });
    sbVerPDF->setEnabled(true);
    sbVerPDF->setText(QStringLiteral("PDF"));
    connect(sbVerPDF, &QToolButton::clicked, this, [this] { sbVerPDFClick(); });
    // The form's eventFilter sees the events of this list before the list handles them.
    contenedores->installEventFilter(this);
    // Ctrl+Tab and Ctrl+Shift+Tab change page from any field, also from a list that would take
    // the keys for itself.
    auto paso_pagina = [this](int paso) {
        // The page count is added before the remainder so that a step back from the first page
        // does not go negative. With four pages, (0 - 1 + 4) % 4 gives 3, the last, and (3 + 1 +
        // 4) % 4 gives 0, the first. There must be at least one page, as the count is the divisor.
        paginas->setCurrentIndex((paginas->currentIndex() + paso + paginas->count()) % paginas->count());
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this, [paso_pagina] { paso_pagina(1); });
    // Qt reports Tab pressed with Shift as Key_Backtab, so the backward shortcut is registered
    // with that key and not with Key_Tab.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this), &QShortcut::activated, this,
            [paso_pagina] { paso_pagina(-1); });
}

// The small buttons beside the fields (fleet, cities, company) enabled, each with its command and
// its key.
void TFrm_Manifiestos::conecto_botones_de_campo()
{
    // Finds the button by the object name that boton_detalle gave it, enables it and connects its
    // command. A name that matches no button is passed over without a message, so renaming a
    // button in one place only leaves it disabled.
    auto boton = [this](const char* nombre, std::function<void()> accion) {
        auto* b = findChild<QToolButton*>(QLatin1String(nombre));
        if (!b)
            return;
        b->setEnabled(true);
        // The form is the context of the connection, so the command can't run once the form is
        // destroyed. The action is moved because it is not needed here afterwards.
        connect(b, &QToolButton::clicked, this, std::move(accion));
    };
    boton("SpeedButton1", [this] { SpeedButton1Click(); });
    boton("SpeedButton3", [this] { SpeedButton3Click(); });
    boton("SpeedButton2", [this] { SpeedButton2Click(); });
    boton("SpeedButton4", [this] { SpeedButton4Click(); });
    boton("SpeedButton7", [this] { SpeedButton7Click(); });
    boton("SpeedButton15", [this] { SpeedButton15Click(); });
    boton("SpeedButton10", [this] { SpeedButton10Click(); });
    boton("btnModSegChofer", [this] { btnModSegChoferClick(); });
    // For the cities, the adding command gets the country combo as well as the place combo, while
    // the changing one needs the place alone. Departure and exit city go with paisorigen;
    // destination and entry city go with paisdestino.
    boton("boton_nueva_ciudad_partida", [this] { nueva_ciudad(paisorigen, partida); });
    boton("SpeedButton11", [this] { edito_ciudad(partida); });
    boton("SpeedButton8", [this] { nueva_ciudad(paisorigen, ciudad_salida); });
    boton("SpeedButton13", [this] { edito_ciudad(ciudad_salida); });
    boton("SpeedButton6", [this] { nueva_ciudad(paisdestino, destino); });
    boton("SpeedButton12", [this] { edito_ciudad(destino); });
    boton("SpeedButton9", [this] { nueva_ciudad(paisdestino, ciudad_entrada); });
    boton("SpeedButton14", [this] { edito_ciudad(ciudad_entrada); });
    boton("btnModEmpresa", [this] { btnModEmpresaClick(); });

    // Out of the Tab chain, each small button answers its key in the field it stands beside.
    const struct {
        // Each row joins a button's object name, the field beside it and the key. The field
        // pointers are copied when the table is built, so the controls must exist before this
        // method runs.
        const char* boton;
        QWidget* campo;
        Qt::Key tecla;
    } teclas[] = {
        {"SpeedButton1", mat_trac, kTeclaAgregar},      {"SpeedButton3", mat_trac, kTeclaEditar},
        {"SpeedButton7", choferes, kTeclaAgregar},      {"SpeedButton15", choferes, kTeclaEditar},
        {"SpeedButton2", mat_ac, kTeclaAgregar},        {"SpeedButton4", mat_ac, kTeclaEditar},
        {"SpeedButton10", cmbSegundoChofer, kTeclaAgregar}, {"btnModSegChofer", cmbSegundoChofer, kTeclaEditar},
        {"boton_nueva_ciudad_partida", partida, kTeclaAgregar}, {"SpeedButton11", partida, kTeclaEditar},
        {"SpeedButton8", ciudad_salida, kTeclaAgregar}, {"SpeedButton13", ciudad_salida, kTeclaEditar},
        {"SpeedButton6", destino, kTeclaAgregar},       {"SpeedButton12", destino, kTeclaEditar},
        {"SpeedButton9", ciudad_entrada, kTeclaAgregar}, {"SpeedButton14", ciudad_entrada, kTeclaEditar},
        {"btnModEmpresa", empresa, kTeclaEditar},
    };
    // A field may appear twice, once for each key, as mat_trac does for adding and editing. The
    // company has only the editing row because it has no adding button. Here too, a name that is
    // not found is skipped.
    for (const auto& t : teclas)
        if (auto* b = findChild<QToolButton*>(QLatin1String(t.boton)))
            boton_con_tecla(b, t.tecla, t.campo);
}

void TFrm_Manifiestos::conecto_teclas_listas()
{
    // The lists from the keyboard: Insert adds, Enter changes, Delete removes; an Enter used by a
    // list never presses "Aceptar".
    auto disparo = [](QAction* a) { return [a] { if (a->isEnabled()) a->trigger(); }; };
    // This list is only a source of lines, so Insert and Enter both do what a drop does, and
    // Delete is given no action.
    teclas_lista(lista, [this] { lineasDragDrop(); }, [this] { lineasDragDrop(); }, {});
    // A double click on a CRT line with balance adds it, as Enter and a drag do.
    connect(lista, &QTreeWidget::itemDoubleClicked, this, [this] { lineasDragDrop(); });
    // Lines are added from the other list, so Insert only moves the keyboard there. Delete goes
    // through the Eliminar2 action and therefore does nothing while that action is disabled; Enter
    // calls the method directly.
    teclas_lista(lineas, [this] { lista->setFocus(Qt::OtherFocusReason); }, [this] { Modificar2Click(); },
                 disparo(Eliminar2));
    // Delete asks first on the lists whose "Eliminar" removes without asking.
    teclas_lista(contenedores, disparo(Agregar2), [this] { Modificar3Click(); },
                 preguntando_al_eliminar(contenedores, disparo(Eliminar3)));
    // Insert has no action here: links are made by adding a container or by "Asociar a todas las
    // Lineas", not one by one in this list.
    teclas_lista(asos_contenedores, {}, disparo(Modificar4), preguntando_al_eliminar(asos_contenedores, disparo(Eliminar4)));
    teclas_lista(paises_paso, disparo(Agregar1), disparo(Modificar1), preguntando_al_eliminar(paises_paso, disparo(Eliminar1)));
}

// Rebuilds both lists of the page from gl_mic, the containers first and then their links. It must
// run after a container is added or removed, because the rows keep positions in the collection.
// Without a manifest the lists end empty, though the columns are still sized.
void TFrm_Manifiestos::muestro_contenedores()
{
    m_detalle_al_crear.clear();
    contenedores->clear();
    if (gl_mic) {
        auto& cs = gl_mic->Contenedores;
        for (int i = 0; i < cs.Count(); ++i) {
            const Contenedor& c = *cs.get_item(i);
            // nombre_de turns an ErrorBase from the lookup into an empty text, so a type that
            // can't be read leaves one blank cell and the other containers are still listed.
            const QString tipo_cont = gl_tamano_cont ? nombre_de([&] { return gl_tamano_cont->doy_nombre(c.tamano); }) : QString();
            auto* it = new QTreeWidgetItem(contenedores, {c.numero, tipo_cont, muestro_numero_formulario(c.Peso_Bruto, 2),
                                                          c.precinto1, c.precinto2, c.precinto3});
            // The container's position in the collection, read back by indice_fila for the change,
            // remove and link commands. It holds good only until the collection changes.
            it->setData(0, kRolIndice, i);
            it->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    ajusto_columnas_contenedor(contenedores, {0, 1});
    Muestro_asos_contenedores();
}

// Shows one row for each link, walking the CRTs, their lines and the containers of each line, and
// then writes the totals under the list. It is called alone when only links changed and from
// muestro_contenedores when the containers did.
void TFrm_Manifiestos::Muestro_asos_contenedores()
{
    asos_contenedores->clear();
    if (!gl_mic)
        return;
    for (int i = 0; i < gl_mic->crts.Count(); ++i) {
        Mic_CRT& c = *gl_mic->crts.get_item(i);
        for (int j = 0; j < c.lineas.Count(); ++j) {
            Mic_linea& l = *c.lineas.get_item(j);
            for (int k = 0; k < l.Asoc_Cont.Count(); ++k) {
                const aso_linea_conten& a = *l.Asoc_Cont.get_item(k);
                auto* it = new QTreeWidgetItem(asos_contenedores,
                                               {c.numero_crt, QStringLiteral("%1").arg(l.linea, 3), a.contenedor,
                                                muestro_cantidad_formulario(a.bultos), texto_operacion_aso(a.operacion)});
                // These values let aso_elegida find the link again: the CRT's code and the line
                // number, to which it adds the container number read from column 2. The last one,
                // k, counts within its own line and starts again at 0 for the next, so it can't
                // identify a row by itself.
                it->setData(0, Qt::UserRole, c.cod_crt);
                it->setData(0, kRolLinea, l.linea);
                it->setData(0, kRolIndice, k);
                it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
                it->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    }
    ajusto_columnas_contenedor(asos_contenedores, {2});
    // What customs will receive per container, and a line declared beyond its packages.
    QStringList partes;
    // One part per container, joined with "; ": two containers with 10 and 5 packages give their
    // numbers followed by ": 10" and ": 5" in a single sentence.
    for (const auto& [numero_cont, bultos] : bultos_por_contenedor(*gl_mic))
        partes << numero_cont + QStringLiteral(": ") + muestro_cantidad_formulario(bultos);
    QString texto = partes.isEmpty() ? QString() : QStringLiteral("Bultos a declarar por contenedor: ") + partes.join(QStringLiteral("; "));
    // The excess goes on a line of its own under the totals, or stands alone without a leading
    // line break when there are no totals. With neither, the label is emptied, which clears the
    // message of an earlier state.
    const QString exceso = exceso_bultos_contenedores(*gl_mic);
    if (!exceso.isEmpty())
        texto += (texto.isEmpty() ? QString() : QStringLiteral("\n")) + exceso;
    resumen_contenedores->setText(texto);
}

// Offers the container to each line of the manifest and returns the names of those where
// asocio_lo_que_queda answered false. It changes the links without redrawing them, so the caller
// must refresh the list and tell the user about the lines returned.
QStringList TFrm_Manifiestos::asociar_contenedor_a_todas_las_lineas(const QString& numero_cont)
{
    QStringList sin_resto;
    if (!gl_mic)
        return sin_resto;
    for (int i = 0; i < gl_mic->crts.Count(); ++i) {
        Mic_CRT& c = *gl_mic->crts.get_item(i);
        for (int j = 0; j < c.lineas.Count(); ++j) {
            Mic_linea& l = *c.lineas.get_item(j);
            if (!asocio_lo_que_queda(l, numero_cont))
                sin_resto << QStringLiteral("CRT %1 línea %2").arg(c.numero_crt.trimmed()).arg(l.linea);
        }
    }
    return sin_resto;
}

// Says which lines the container did not take: their packages are all in other containers.
static void aviso_lineas_sin_resto(const QString& numero_cont, const QStringList& sin_resto)
{
    // With no lines left out it stays silent, so callers need not check the list first.
    if (!sin_resto.isEmpty())
        muestro_informacion(QStringLiteral("No se asoció el contenedor ") + numero_cont
                            + QStringLiteral(" a estas líneas, cuyos bultos ya están todos en otros contenedores: ")
                            + sin_resto.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

void TFrm_Manifiestos::boton_precintosClick()
{
    if (!gl_mic)
        return;
    Tprecintos f(this);
    QStringList actuales;
    // The texts are kept from before the dialog opens, both to fill it and to compare at the end.
    for (int i = 0; i < gl_mic->Precintos.Count(); ++i)
        actuales << gl_mic->Precintos.get_item(i)->precinto;
    f.pongo(actuales);
    if (f.exec() != QDialog::Accepted)
        return;
    // The collection is rebuilt from the dialog's list instead of being matched seal by seal. A
    // cancelled dialog has already returned above, so the manifest's seals are untouched in that
    // case.
    gl_mic->Precintos.inicializar();
    for (const QString& p : f.precintos())
        gl_mic->Precintos.add().precinto = p;
    // The lists are compared in order: the same seals in another order count as a change, and
    // accepting without touching anything does not.
    if (f.precintos() != actuales)
        marco_cambio();
    else
        marco_cabecera();
}

void TFrm_Manifiestos::Agregar2Click()
{
    if (!gl_mic)
        return;
    auto& cs = gl_mic->Contenedores;
    // The container is added before the dialog opens because the dialog writes straight into it
    // through f.c. Until it is accepted, the manifest holds one container more than the user has
    // confirmed.
    Contenedor& nuevo = cs.add();
    Tnuevo_cont f(this);
    f.c = &nuevo;
    const bool agregado = f.exec() == QDialog::Accepted;
    QStringList sin_resto;
    if (agregado)
        sin_resto = asociar_contenedor_a_todas_las_lineas(nuevo.numero);
    else
        cs.elimino(cs.Count() - 1);
    muestro_contenedores();
    // Told after the lists are redrawn, so that the user reads the message with the resulting
    // links already on the page.
    if (agregado)
        aviso_lineas_sin_resto(nuevo.numero, sin_resto);
    if (agregado)
        marco_cambio();
    else
        marco_cabecera();
}

void TFrm_Manifiestos::Modificar3Click()
{
    // With no row selected this is -1, and the method counts on get_item giving null for it.
    const int i = indice_fila(contenedores);
    if (!gl_mic || !gl_mic->Contenedores.get_item(i))
        return;
    Tnuevo_cont f(this);
    f.c = gl_mic->Contenedores.get_item(i);
    // f.c must be set before this call, as the dialog loads its fields from the container it
    // points to.
    f.Cargo_Form();
    const bool modificado = f.exec() == QDialog::Accepted;
    muestro_contenedores();
    gl_mic->modificado = true;
    if (gl_mic->numerado)
        gl_mic->tipo_reg = QStringLiteral("M");
    if (modificado)
        marco_cambio();
    else
        marco_cabecera();
}

void TFrm_Manifiestos::Eliminar3Click()
{
    const int i = indice_fila(contenedores);
    if (gl_mic && gl_mic->Contenedores.get_item(i)) {
        // Copied before the removal, because the links below are matched by this number after the
        // container itself is gone.
        const QString numero_cont = gl_mic->Contenedores.get_item(i)->numero;
        gl_mic->Contenedores.elimino(i);
        // No line keeps a link to a container that is gone.
        for (int a = 0; a < gl_mic->crts.Count(); ++a) {
            Mic_CRT& c = *gl_mic->crts.get_item(a);
            for (int b = 0; b < c.lineas.Count(); ++b) {
                asos_Linea_conten& asos = c.lineas.get_item(b)->Asoc_Cont;
                // Goes from the last to the first so that a removal does not shift the links still
                // to be looked at. Going forward with matches at 1 and 2, removing 1 would move
                // the other into its place and the next step would miss it.
                for (int k = asos.Count() - 1; k >= 0; --k)
                    if (asos.get_item(k)->contenedor == numero_cont)
                        asos.elimino(k);
            }
        }
        muestro_contenedores();
        marco_cambio();
    } else {
        marco_cabecera();
    }
}

void TFrm_Manifiestos::AsociaratodaslasLineas1Click()
{
    const int i = indice_fila(contenedores);
    if (!gl_mic || !gl_mic->Contenedores.get_item(i))
        return;
    const QString numero_cont = gl_mic->Contenedores.get_item(i)->numero;
    const QStringList sin_resto = asociar_contenedor_a_todas_las_lineas(numero_cont);
    // The containers themselves do not change here, so only the links are redrawn and the selected
    // container stays selected.
    Muestro_asos_contenedores();
    marco_cambio();
    aviso_lineas_sin_resto(numero_cont, sin_resto);
}

// Finds the CRT, line and link behind the selected row. Only a true result promises all three
// pointers: on false, c and l may already be set if the search stopped later. The pointers lead
// into the manifest's own collections and must not be used after the element is removed.
bool TFrm_Manifiestos::aso_elegida(Mic_CRT*& c, Mic_linea*& l, aso_linea_conten*& a) const
{
    c = nullptr;
    l = nullptr;
    a = nullptr;
    const QTreeWidgetItem* it = asos_contenedores->currentItem();
    if (!it || !it->isSelected() || !gl_mic)
        return false;
    c = gl_mic->crts.get_cod_crt(it->data(0, Qt::UserRole).toInt());
    if (c)
        l = c->lineas.get_linea(it->data(0, kRolLinea).toInt());
    // The link is looked up by the text shown in column 2, so that cell must keep the bare
    // container number, with nothing added for display.
    if (l)
        a = l->Asoc_Cont.get_contenedor(it->text(2));
    return a != nullptr;
}

void TFrm_Manifiestos::Modificar4Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    aso_linea_conten* a = nullptr;
    if (!aso_elegida(c, l, a))
        return;
    Tfrmasocont f(this);
    f.conocimiento->setText(c->numero_crt);
    f.linea->setText(QString::number(l->linea));
    f.contenedor->setText(a->contenedor);
    f.bultos->setText(muestro_numero_formulario(a->bultos, 3));
    f.operacion->setCurrentIndex(item_operacion_codigo(a->operacion));
    // The line's links never declare more than the line carries: a larger amount is refused and
    // the dialog shown again with what was typed.
    const double otros = l->Asoc_Cont.bultos_declarados(a->contenedor);
    QString operacion;
    double bultos = 0;
    for (;;) {
        if (f.exec() != QDialog::Accepted)
            return;
        operacion = codigo_operacion_item(f.operacion->currentIndex());
        // Text that can't be read as a number counts as 0 packages.
        bultos = leo_numero_formulario(f.bultos->text()).value_or(0);
        // For a line of 100 packages with 60 in other containers, 40 is accepted and 41 refused.
        // The margin of 0.0005 is half of the third decimal, the last one the dialog shows, and
        // absorbs rounding. A link marked "B" is accepted with any amount.
        if (operacion == QLatin1String("B") || bultos - (l->bultos - otros) <= 0.0005)
            break;
        muestro_mensaje_error(QStringLiteral("La línea %1 del CRT %2 lleva %3 bultos y los otros contenedores ya declaran %4: "
                                             "a este contenedor se le pueden asignar a lo sumo %5.")
                                  .arg(l->linea)
                                  .arg(c->numero_crt.trimmed(), muestro_cantidad_formulario(l->bultos),
                                       muestro_cantidad_formulario(otros),
                                       muestro_cantidad_formulario(std::max(0.0, l->bultos - otros))));
    }
    // The link is written only once the loop has accepted the values, so a cancel after a refusal
    // leaves it as it was.
    a->operacion = operacion;
    a->bultos = bultos;
    if (l->numerado)
        l->operacion = QStringLiteral("M");
    Muestro_asos_contenedores();
    aviso->marco();     // a line's link, not the header
}

void TFrm_Manifiestos::Eliminar4Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    aso_linea_conten* a = nullptr;
    if (!aso_elegida(c, l, a))
        return;
    // elimino needs a position while aso_elegida gives a pointer, so the link is found by its
    // address. The loop must stop right after the removal: the pointer no longer leads to a link
    // and the positions have moved.
    for (int k = 0; k < l->Asoc_Cont.Count(); ++k)
        if (l->Asoc_Cont.get_item(k) == a) {
            l->Asoc_Cont.elimino(k);
            break;
        }
    Muestro_asos_contenedores();
    aviso->marco();     // a line's link, not the header
}

void TFrm_Manifiestos::malClick()
{
    if (!gl_mic)
        return;
    Tpanta_err f(this);
    // The errors are loaded by the manifest's id before the dialog opens; its number goes along
    // with it.
    f.muestro(gl_mic->id(), gl_mic->numero);
    f.exec();
}

void TFrm_Manifiestos::sbVerPDFClick()
{
    abro_pdf_origen(CaminoPDF);
}

}  // namespace dravolt
