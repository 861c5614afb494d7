/*
 * Builds and runs a two-page editor for one company record. The constructor makes the fields and
 * wires the handlers, FormCreate fills the combos, and Cargo_Form then copies the record into the
 * fields, so gl_empresa must be set before that call. Numbering rows are edited in m_numeraciones,
 * and the list on screen is only a sorted view of it whose rows carry their index in the vector.
 * "Aceptar" runs valido_y_guardo, which checks the fields, writes them and the rows into the
 * company and saves it, putting the old values back when the save fails. Cancelling goes through
 * reject(), which may ask first.
 */
#include "parties/forms/frmempresas.h"

#include "base/mensajes.h"
#include "widgets/apariencia_programa.h"
#include "widgets/aviso_cambios.h"
#include "widgets/listviewex.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/forms/frm_numeraciones.h"
#include "parties/forms/utiles_partes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace dravolt {

namespace {

constexpr int kPaisLocal = 858;     // the home country, whose document types the company uses

// What the editor writes into the company, kept to put it back when the save fails, so that
// the company stays as the editor found it until a save succeeds.
struct CopiaEmpresa {
    // A field that valido_y_guardo writes has to stand in three places here: this declaration, the
    // constructor's list and devuelvo(). One left out would keep the editor's value in the company
    // after a failed save.
    QString nombre, direccion, ciudad, nro_doc_ex, nro_doc, nro_doc_rep, telefono, telefono1, fax, lugar,
        celular, nroPermiso, nroSeguro, empresa_factura;
    int pais = 0, tipo_doc_ex = 0, tipo_doc = 0, tipo_doc_rep = 0, TipoDocumentoDGI = 0;
    bool oea = false, mostrarEnFacturacion = false;
    QDate vencimientoSeguro;
    // Also used by itself: FormCreate and Cargo_Form build a passing CopiaEmpresa just to take
    // this vector as the editor's working rows.
    std::vector<Numeracion> numeraciones;

    explicit CopiaEmpresa(empresa& e)
        : nombre(e.nombre), direccion(e.direccion), ciudad(e.ciudad), nro_doc_ex(e.nro_doc_ex), nro_doc(e.nro_doc),
          nro_doc_rep(e.nro_doc_rep), telefono(e.telefono), telefono1(e.telefono1), fax(e.fax), lugar(e.lugar),
          celular(e.celular), nroPermiso(e.nroPermiso), nroSeguro(e.nroSeguro), empresa_factura(e.empresa_factura),
          pais(e.pais), tipo_doc_ex(e.tipo_doc_ex), tipo_doc(e.tipo_doc), tipo_doc_rep(e.tipo_doc_rep),
          TipoDocumentoDGI(e.TipoDocumentoDGI), oea(e.oea), mostrarEnFacturacion(e.mostrarEnFacturacion),
          vencimientoSeguro(e.vencimientoSeguro)
    {
        // The rows are copied by value and in order, so later edits to the company's own list do
        // not reach the copy.
        for (int i = 0; i < e.Numeraciones.count(); ++i)
            numeraciones.push_back(e.Numeraciones.get_item(i));
    }

    // Puts the whole copy back, the numbering rows included. It is const, so the copy itself stays
    // as it was taken.
    void devuelvo(empresa& e) const
    {
        e.nombre = nombre;
        e.direccion = direccion;
        e.ciudad = ciudad;
        e.nro_doc_ex = nro_doc_ex;
        e.nro_doc = nro_doc;
        e.nro_doc_rep = nro_doc_rep;
        e.telefono = telefono;
        e.telefono1 = telefono1;
        e.fax = fax;
        e.lugar = lugar;
        e.celular = celular;
        e.nroPermiso = nroPermiso;
        e.nroSeguro = nroSeguro;
        e.empresa_factura = empresa_factura;
        e.pais = pais;
        e.tipo_doc_ex = tipo_doc_ex;
        e.tipo_doc = tipo_doc;
        e.tipo_doc_rep = tipo_doc_rep;
        e.TipoDocumentoDGI = TipoDocumentoDGI;
        e.oea = oea;
        e.mostrarEnFacturacion = mostrarEnFacturacion;
        e.vencimientoSeguro = vencimientoSeguro;
        doy_numeraciones(e, numeraciones);
    }

    // The company's rows become `filas`, each with what was read of it, so that the save keeps
    // counters another workstation moved forward meanwhile.
    static void doy_numeraciones(empresa& e, const std::vector<Numeracion>& filas)
    {
        // Emptied first, otherwise the rows would be appended to those the company already has.
        // With 2 old rows and 3 in `filas` it would end with 5 instead of 3.
        e.Numeraciones.limpio();
        for (const Numeracion& n : filas)
            e.Numeraciones.add() = n;
    }
};

QLabel* ayuda(QWidget* padre, const char* texto)
{
    // The texts are UTF-8 literals, one of them with "año", so they are converted explicitly to
    // keep the accented letter right.
    return new QLabel(QString::fromUtf8(texto), padre);
}

}  // namespace

// The order of the calls matters: the layout needs the fields, conecto() needs the list, the
// actions and the buttons, and FormCreate needs them too, since it ends in refresco_numeraciones,
// which enables or disables the menu actions.
TfrmEmpresas::TfrmEmpresas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmpresas"));
    setWindowTitle(QStringLiteral("Datos de la Empresa"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    // The pages are created without a parent; addTab below hands them to the tab widget, which
    // then owns them.
    auto* generales = new QWidget;
    generales->setObjectName(QStringLiteral("TabSheet1"));
    auto* numeracion = new QWidget;
    numeracion->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(generales, QStringLiteral("Datos Generales"));
    PageControl1->addTab(numeracion, QStringLiteral("Numeraciones"));

    creo_campos_generales(generales);
    distribuyo_generales(generales);
    creo_numeraciones(numeracion);
    creo_botones();
    conecto();

    sin_errores([this] { FormCreate(); });
    // Created last, when the fields exist and hold their presets. The handlers and reject() use
    // `aviso` without testing it, so it has to exist before the dialog is shown.
    aviso = new AvisoCambios(this);
}

// The fields of "Datos Generales", the company's and the representative's documents among them.
void TfrmEmpresas::creo_campos_generales(QWidget* generales)
{
    // Never more than the company tables hold (telephones and fax 50, mobile 20).
    nombre = nueva_edicion(generales, "nombre", empresa::kNombre, true);
    direccion = nueva_edicion(generales, "direccion", empresa::kDireccion, true);
    ciudad = nueva_edicion(generales, "ciudad", empresa::kCiudad, true);
    paises = nuevo_combo(generales, "paises");
    tipo_doc_ex = nuevo_combo(generales, "tipo_doc_ex");
    nro_doc_ex = nueva_edicion(generales, "nro_doc_ex", empresa::kNroDocEx, true);
    tipo_doc_dgi = nuevo_combo(generales, "tipo_doc_dgi");
    telefono1 = nueva_edicion(generales, "telefono1", empresa::kTelefono, true);
    telefono2 = nueva_edicion(generales, "telefono2", empresa::kTelefono, true);
    celular = nueva_edicion(generales, "celular", empresa::kCelular, true);
    oea = new QCheckBox(QStringLiteral("Operador Economico Autorizado"), generales);
    oea->setObjectName(QStringLiteral("oea"));
    fax = nueva_edicion(generales, "fax", empresa::kFax, true);
    // The text of this field lives in the company's `lugar`, hence the limit kLugar.
    casilla = nueva_edicion(generales, "casilla", empresa::kLugar, true);
    txtnroPermiso = nueva_edicion(generales, "txtnroPermiso", empresa::kNroPermiso, false);
    txtnroSeguro = nueva_edicion(generales, "txtnroSeguro", empresa::kNroSeguro, false);
    txtSeguroVencimiento = nueva_edicion(generales, "txtSeguroVencimiento", 10, false);
    mascara_fecha(txtSeguroVencimiento);
    // The box is made before its two fields because it is their parent; distribuyo_generales gives
    // it its layout. GroupBox2 follows the same order.
    GroupBox1 = new QGroupBox(QStringLiteral("Empresa"), generales);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    tipo_doc = nuevo_combo(GroupBox1, "tipo_doc");
    nro_doc = nueva_edicion(GroupBox1, "nro_doc", empresa::kNroDoc, true);
    GroupBox2 = new QGroupBox(QStringLiteral("Representante"), generales);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    tipo_doc_rep = nuevo_combo(GroupBox2, "tipo_doc_rep");
    nro_doc_rep = nueva_edicion(GroupBox2, "nro_doc_rep", empresa::kNroDocRep, true);
    empresa_factura = nueva_edicion(generales, "empresa_factura", empresa::kEmpresaFactura, false);
    chkMostrarEnFacturacion = new QCheckBox(QStringLiteral("Mostrar en facturacion"), generales);
    chkMostrarEnFacturacion->setObjectName(QStringLiteral("chkMostrarEnFacturacion"));
}

// "Datos Generales" row by row: the company's data, its two documents side by side, the invoice.
void TfrmEmpresas::distribuyo_generales(QWidget* generales)
{
    // This layout has no parent yet; it joins the page when pagina1 takes it at the end, as do the
    // rows nested in it.
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nombre:"), nombre);
    campos->addRow(QStringLiteral("Direccion:"), direccion);
    campos->addRow(QStringLiteral("Ciudad:"), ciudad);
    campos->addRow(QStringLiteral("Pais:"), paises);
    auto* extranjero = new QHBoxLayout;
    extranjero->addWidget(tipo_doc_ex, 1);
    extranjero->addWidget(new QLabel(QStringLiteral("Nro Doc.:"), generales));
    extranjero->addWidget(nro_doc_ex, 1);
    campos->addRow(QStringLiteral("Tipo Doc:"), extranjero);
    campos->addRow(QStringLiteral("Tipo Doc DGI:"), tipo_doc_dgi);
    auto* telefonos = new QHBoxLayout;
    telefonos->addWidget(telefono1);
    telefonos->addWidget(telefono2);
    campos->addRow(QStringLiteral("Telefono:"), telefonos);
    auto* movil = new QHBoxLayout;
    movil->addWidget(celular);
    movil->addWidget(oea);
    campos->addRow(QStringLiteral("Celular:"), movil);
    campos->addRow(QStringLiteral("Fax:"), fax);
    campos->addRow(QStringLiteral("Casilla:"), casilla);
    campos->addRow(QStringLiteral("Nro. idoneidad:"), txtnroPermiso);
    auto* seguro = new QHBoxLayout;
    seguro->addWidget(txtnroSeguro);
    seguro->addWidget(new QLabel(QStringLiteral("Vencimiento:"), generales));
    seguro->addWidget(txtSeguroVencimiento);
    campos->addRow(QStringLiteral("Nro. seguro:"), seguro);
    // Unlike `campos`, this layout is built on the box itself and so becomes its layout at once;
    // the box is then placed as one widget beside the other.
    auto* de_empresa = new QFormLayout(GroupBox1);
    de_empresa->addRow(QStringLiteral("Tipo de Doc:"), tipo_doc);
    de_empresa->addRow(QStringLiteral("Nro. Doc.:"), nro_doc);
    auto* de_representante = new QFormLayout(GroupBox2);
    de_representante->addRow(QStringLiteral("Tipo de Doc:"), tipo_doc_rep);
    de_representante->addRow(QStringLiteral("Nro. Doc.:"), nro_doc_rep);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(GroupBox1);
    grupos->addWidget(GroupBox2);
    auto* factura = new QFormLayout;
    factura->addRow(QStringLiteral("Emp. Factura:"), empresa_factura);
    // The empty label keeps the check box in the column of the fields instead of under the labels.
    factura->addRow(QString(), chkMostrarEnFacturacion);
    auto* pagina1 = new QVBoxLayout(generales);
    pagina1->addLayout(campos);
    pagina1->addLayout(grupos);
    pagina1->addLayout(factura);
}

// "Numeraciones": the numbering by country with its menu, and how a number format is written.
void TfrmEmpresas::creo_numeraciones(QWidget* numeracion)
{
    lista_numeraciones = new TListViewEx(numeracion);
    lista_numeraciones->setObjectName(QStringLiteral("lista_numeraciones"));
    // The column order must match the cells refresco_numeraciones passes, and Eliminar1Click reads
    // the country from column 0. The two counters are declared as numbers: compared as text, 10
    // would come before 9.
    lista_numeraciones->columnas({{QStringLiteral("Pais"), 0, ClaveTexto},
                                  {QStringLiteral("Ultimo Mic"), 0, ClaveNumero},
                                  {QStringLiteral("Ultimo CRT"), 0, ClaveNumero},
                                  {QStringLiteral("Formato Mic"), 0, ClaveTexto},
                                  {QStringLiteral("Formato Crt"), 0, ClaveTexto}});
    // Because the list sorts itself, a row's place on screen says nothing about its index in
    // m_numeraciones; fila_elegida and selecciono_fila go by the code the row carries.
    lista_numeraciones->setSorted(true);
    lista_numeraciones->setRootIsDecorated(false);
    lista_numeraciones->setAllColumnsShowFocus(true);
    // One whole row at a time: the commands work on the single index that fila_elegida returns.
    lista_numeraciones->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_numeraciones->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_numeraciones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    marco_celdas(lista_numeraciones);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Agregar1 = PopupMenu1->addAction(QStringLiteral("Agregar"));
    Agregar1->setObjectName(QStringLiteral("Agregar1"));
    Modificar1 = PopupMenu1->addAction(QStringLiteral("Modificar"));
    Modificar1->setObjectName(QStringLiteral("Modificar1"));
    Eliminar1 = PopupMenu1->addAction(QStringLiteral("Eliminar"));
    Eliminar1->setObjectName(QStringLiteral("Eliminar1"));
    lista_numeraciones->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the coordinates of the viewport, not of the whole list with its
    // header, so it is the viewport that maps it to the screen. popup() returns at once and the
    // chosen action fires its own signal.
    connect(lista_numeraciones, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(lista_numeraciones->viewport()->mapToGlobal(p)); });
    // Help text only; valido_y_guardo passes the formats on as typed. Read by the lines below, in
    // UY1006@00##@yy the prefix is UY, the permit number 1006, the leading zeros 00, the document
    // number ## and the year yy.
    auto* formato = new QGroupBox(QStringLiteral("Formato MIC/CRT"), numeracion);
    formato->setObjectName(QStringLiteral("GroupBox3"));
    auto* lineas = new QVBoxLayout(formato);
    for (const char* l : {"Ejemplo: UY1006@00##@yy", "1- Prefijo del pais", "2- Numero de permiso de idoneidad",
                          "3- Primer @ obligatorio para formar el numero del documento",
                          "4- Cantidad de ceros que iran delante del numero del documento",
                          "5- Los # seran reemplazados por el numero del documento",
                          "6- Segundo @ marca comienzo de año",
                          "7- Las YYYY se refieren al año (formato admitido: YY, YYYY)"})
        lineas->addWidget(ayuda(formato, l));
    auto* pagina2 = new QVBoxLayout(numeracion);
    pagina2->addWidget(lista_numeraciones, 1);
    pagina2->addWidget(formato);
}

// "Aceptar" and "Cancelar" below the pages.
void TfrmEmpresas::creo_botones()
{
    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button it is pressed by Enter in a text field; in the numbering list Enter is
    // given to "Modificar" by conecto().
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(PageControl1);
    todo->addLayout(botones);
    // The dialog keeps the size its contents ask for and cannot be resized by the user.
    todo->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmEmpresas::conecto()
{
    // `activated` fires only when the user picks an entry, not when code sets the index.
    // Cargo_Form therefore has to call paisesChange itself after choosing the country.
    connect(paises, &QComboBox::activated, this, [this] { sin_errores([this] { paisesChange(); }); });
    // `clicked` likewise does not fire on setChecked, which is why Cargo_Form sets the state of
    // `celular` on its own.
    connect(oea, &QCheckBox::clicked, this, [this] { oeaClick(); });
    connect(Agregar1, &QAction::triggered, this, [this] { Agregar1Click(); });
    connect(Modificar1, &QAction::triggered, this, [this] { Modificar1Click(); });
    connect(Eliminar1, &QAction::triggered, this, [this] { Eliminar1Click(); });
    // The same commands from the keyboard: Insert, Enter, Delete.
    auto disparo = [](QAction* a) { return [a] { if (a->isEnabled()) a->trigger(); }; };
    // The keys trigger the same actions as the menu, and the test in `disparo` makes them obey the
    // same enabled state: Delete with no row selected does nothing.
    teclas_lista(lista_numeraciones, disparo(Agregar1), disparo(Modificar1), disparo(Eliminar1));
    // "Modificar" and "Eliminar" need a row to work on.
    connect(lista_numeraciones, &QTreeWidget::itemSelectionChanged, this, [this] { habilito_comandos_numeracion(); });
    // Called once by hand, since no selection change has been signalled yet and both actions start
    // out enabled.
    habilito_comandos_numeracion();
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // reject() is virtual, so this reaches the override below and its question.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The Escape key and the window's close button end here too, as QDialog sends both to reject().
// When puedo_cerrar() says no, the dialog simply stays open.
void TfrmEmpresas::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Fills a combo with the document types of the home country and leaves none chosen; the caller
// picks one afterwards. Without gl_tipo_doc_personal the combo stays empty.
void TfrmEmpresas::cargo_tipos_858(QComboBox* combo)
{
    combo->clear();
    if (gl_tipo_doc_personal)
        lleno_combo(combo, [](ListaItems& l) { gl_tipo_doc_personal->cargo_combo(l, kPaisLocal); });
    // An empty combo selects its first entry as soon as it gets one, so the choice is taken away
    // after filling; otherwise the first type would look like the user's own.
    combo->setCurrentIndex(-1);
}

// Prepares the form for a company with no data shown yet. The lookup lists are tested one by one,
// and a missing one leaves its combo empty. The presets made here last until Cargo_Form replaces
// them with the company's values.
void TfrmEmpresas::FormCreate()
{
    if (gl_paises) {
        lleno_combo(paises, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); });
        ordeno_combo(paises);
    }
    // After filling and sorting, so that no country appears chosen by itself.
    paises->setCurrentIndex(-1);
    cargo_tipos_858(tipo_doc_rep);
    elijo_texto(tipo_doc_rep, QStringLiteral("R.U.T."));
    cargo_tipos_858(tipo_doc);
    elijo_texto(tipo_doc, QStringLiteral("R.U.T."));
    if (gl_tipo_doc_dgi)
        lleno_combo(tipo_doc_dgi, [](ListaItems& l) { gl_tipo_doc_dgi->cargo_combo(l); });
    tipo_doc_dgi->setCurrentIndex(-1);
    // Matches `oea`, which starts unchecked: the mobile number can be typed only while that box is
    // checked.
    celular->setEnabled(false);
    PageControl1->setCurrentIndex(0);
    // gl_empresa may be null at this point; the editor then starts with no numbering rows.
    if (gl_empresa)
        m_numeraciones = CopiaEmpresa(*gl_empresa).numeraciones;
    refresco_numeraciones();
}

void TfrmEmpresas::Cargo_Form()
{
    sin_errores([this] {
        // From here on the record is read without a null test: a caller must have set gl_empresa
        // before Cargo_Form.
        const empresa& e = *gl_empresa;
        nombre->setText(e.nombre);
        direccion->setText(e.direccion);
        elijo_codigo(tipo_doc, e.tipo_doc);
        nro_doc->setText(e.nro_doc);
        elijo_codigo(tipo_doc_rep, e.tipo_doc_rep);
        nro_doc_rep->setText(e.nro_doc_rep);
        elijo_codigo(paises, e.pais);
        // Has to run between choosing the country and choosing the foreign document type: it fills
        // tipo_doc_ex for that country and clears its choice, so a type chosen earlier would be
        // lost.
        paisesChange();
        elijo_codigo(tipo_doc_ex, e.tipo_doc_ex);
        nro_doc_ex->setText(e.nro_doc_ex);
        elijo_codigo(tipo_doc_dgi, e.TipoDocumentoDGI);
        ciudad->setText(e.ciudad);
        // The names are shifted by one: the first box shows `telefono` and the second `telefono1`.
        // valido_y_guardo writes them back with the same shift, and the two must stay in step.
        telefono1->setText(e.telefono);
        telefono2->setText(e.telefono1);
        fax->setText(e.fax);
        casilla->setText(e.lugar);
        oea->setChecked(e.oea);
        // A number is shown only for a company with `oea` set, so the field is empty whenever it
        // is disabled, the same rule oeaClick keeps.
        celular->setText(e.oea ? e.celular : QString());
        celular->setEnabled(e.oea);
        txtnroPermiso->setText(e.nroPermiso);
        txtnroSeguro->setText(e.nroSeguro);
        muestro_fecha_mascara(txtSeguroVencimiento, e.vencimientoSeguro);
        empresa_factura->setText(e.empresa_factura);
        // Takes the rows afresh from the company, replacing the copy FormCreate made and whatever
        // was edited since.
        m_numeraciones = CopiaEmpresa(*gl_empresa).numeraciones;
        refresco_numeraciones();
        chkMostrarEnFacturacion->setChecked(e.mostrarEnFacturacion);
    });
}

// Refills the foreign document types for the chosen country. The old list goes first because its
// types belong to the previous country; with no country chosen the combo stays empty.
void TfrmEmpresas::paisesChange()
{
    tipo_doc_ex->clear();
    if (gl_tipo_doc_personal && paises->currentIndex() >= 0) {
        const int pais = codigo_elegido(paises);
        lleno_combo(tipo_doc_ex, [&](ListaItems& l) { gl_tipo_doc_personal->cargo_combo(l, pais); });
    }
    tipo_doc_ex->setCurrentIndex(-1);
}

// Unchecking erases the mobile number, so it is not saved; checking the box again enables the
// field but does not bring the number back.
void TfrmEmpresas::oeaClick()
{
    if (!oea->isChecked())
        celular->clear();
    celular->setEnabled(oea->isChecked());
}

// Rebuilds the whole list from m_numeraciones. It must run after each change to the vector,
// because the rows carry indexes into it; the selection is lost, so callers that want a row
// selected call selecciono_fila afterwards.
void TfrmEmpresas::refresco_numeraciones()
{
    lista_numeraciones->limpio();
    for (int i = 0; i < static_cast<int>(m_numeraciones.size()); ++i) {
        const Numeracion& n = m_numeraciones[static_cast<size_t>(i)];
        // Country 0, a row with none chosen, is shown with an empty name, as is any row when
        // gl_paises is missing.
        const QString pais = n.pais != 0 && gl_paises ? gl_paises->doy_nombre(n.pais) : QString();
        lista_numeraciones->agrego_fila({pais, QString::number(n.mic), QString::number(n.crt), n.formato_mic,
                                         n.formato_crt},
                                        i, false);      // the row carries its position
    }
    // Done once all rows are in, so that the widths fit the longest cell.
    for (int c = 0; c < lista_numeraciones->columnCount(); ++c)
        lista_numeraciones->ajusto_ancho_al_contenido(c);
    habilito_comandos_numeracion();
}

// Gives the index in m_numeraciones of the selected row, or -1.
int TfrmEmpresas::fila_elegida() const
{
    const QTreeWidgetItem* actual = lista_numeraciones->currentItem();
    // A list can have a current item that is not selected, for instance after the selection is
    // cleared; that counts as no choice, so that no command works on a row the user does not see
    // marked.
    if (!actual || !actual->isSelected())
        return -1;
    const int i = TListViewEx::codigo_de(actual);
    // The code is checked against the vector before it is used as an index: with 3 rows, 0 to 2
    // pass and anything else gives -1.
    return i >= 0 && i < static_cast<int>(m_numeraciones.size()) ? i : -1;
}

// `salvo` leaves out the row being checked, which would otherwise find itself. With rows of
// countries 858, 32 and 32, asking for 32 except row 2 gives 1, and asking for 858 except row 0
// gives -1.
int TfrmEmpresas::fila_del_pais(int pais, int salvo) const
{
    for (int i = 0; i < static_cast<int>(m_numeraciones.size()); ++i)
        if (i != salvo && m_numeraciones[static_cast<size_t>(i)].pais == pais)
            return i;
    return -1;
}

// Looks for the row by the code it carries, not by its place: the row with index 2 may stand first
// after sorting. If no row carries `i` the selection is left alone.
void TfrmEmpresas::selecciono_fila(int i)
{
    for (int r = 0; r < lista_numeraciones->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = lista_numeraciones->topLevelItem(r);
        if (TListViewEx::codigo_de(item) == i) {
            lista_numeraciones->setCurrentItem(item);
            item->setSelected(true);
            break;
        }
    }
    habilito_comandos_numeracion();
}

// One row per country: a row edited to a country another row has is refused, that row selected.
bool TfrmEmpresas::pais_repetido(int i)
{
    // Country 0 is compared like the others, so two rows without a country are refused as well;
    // the message then says "sin país".
    const int otra = fila_del_pais(m_numeraciones[static_cast<size_t>(i)].pais, i);
    if (otra < 0)
        return false;
    const int pais = m_numeraciones[static_cast<size_t>(i)].pais;
    const QString nombre_pais = pais != 0 && gl_paises ? gl_paises->doy_nombre(pais) : QStringLiteral("sin país");
    muestro_mensaje_error(QStringLiteral("Ya existe una numeración para ") + nombre_pais
                          + QStringLiteral(": modifique esa fila"));
    return true;
}

void TfrmEmpresas::Agregar1Click()
{
    // The new row is put into the vector first and the dialog edits it in place through `n`. The
    // pointer holds because nothing is added to the vector while the dialog runs; every way out
    // other than success takes the row off again.
    m_numeraciones.emplace_back();
    Tfrm_numeraciones f(this);
    f.n = &m_numeraciones.back();
    if (f.exec() != QDialog::Accepted) {
        m_numeraciones.pop_back();
        return;
    }
    const int nueva = static_cast<int>(m_numeraciones.size()) - 1;
    if (pais_repetido(nueva)) {
        // Looked up before the new row is removed, since its country is needed. The row found
        // stands before the last one, so removing the last does not move its index.
        const int otra = fila_del_pais(m_numeraciones.back().pais, nueva);
        m_numeraciones.pop_back();
        refresco_numeraciones();
        selecciono_fila(otra);
        return;
    }
    // Marked only here: a cancelled or refused row leaves the vector as it was, and there is
    // nothing to ask about on closing.
    aviso->marco();
    refresco_numeraciones();
    selecciono_fila(nueva);
}

void TfrmEmpresas::Modificar1Click()
{
    const int i = fila_elegida();
    if (i < 0)
        return;
    // The dialog writes straight into the vector, so the row is kept to be put back if its new
    // country turns out to be taken.
    const Numeracion antes = m_numeraciones[static_cast<size_t>(i)];
    Tfrm_numeraciones f(this);
    f.n = &m_numeraciones[static_cast<size_t>(i)];
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return;
    if (pais_repetido(i)) {
        // Must come before the row is restored: afterwards it has its old country again and the
        // clash could no longer be found.
        const int otra = fila_del_pais(m_numeraciones[static_cast<size_t>(i)].pais, i);
        m_numeraciones[static_cast<size_t>(i)] = antes;
        refresco_numeraciones();
        selecciono_fila(otra);
        return;
    }
    aviso->marco();
    refresco_numeraciones();
    selecciono_fila(i);
}

// Called on each selection change and also after each rebuild of the list, so the two actions do
// not depend on which signals the rebuild gives.
void TfrmEmpresas::habilito_comandos_numeracion()
{
    const bool hay = fila_elegida() >= 0;
    Modificar1->setEnabled(hay);
    Eliminar1->setEnabled(hay);
}

void TfrmEmpresas::Eliminar1Click()
{
    const int i = fila_elegida();
    if (i < 0)
        return;
    {
        // Asked also for a company not saved yet: a row just typed is work too. The chosen row's
        // own country: after a sort its place in the list is not `i`.
        const QString pais = lista_numeraciones->currentItem()->text(0);
        // Inside this block the name `empresa` means this text and hides the class. When it is
        // blank the question leaves the company out and names only the country.
        const QString empresa = nombre->text().trimmed();
        if (!pregunto_informacion(empresa.isEmpty()
                                      ? QStringLiteral("Seguro desea eliminar la Numeracion para ") + pais
                                      : QStringLiteral("Seguro desea eliminar la Numeracion de ") + nombre->text()
                                            + QStringLiteral(" para ") + pais))
            return;
    }
    // The rows after `i` move down one index: removing row 0 of three turns 1 and 2 into 0 and 1.
    // The list is rebuilt below for that reason, as its codes would point one row too far.
    m_numeraciones.erase(m_numeraciones.begin() + i);
    aviso->marco();
    refresco_numeraciones();
}

// Checks first, writes after: until the last check has passed the company is not touched. Returns
// true only when the save went through; a refusal or a failed save leaves the form open with what
// the user typed.
bool TfrmEmpresas::valido_y_guardo()
{
    empresa& e = *gl_empresa;
    if (nombre_vacio(nombre->text())) {
        // The field at fault is on the first page, and "Aceptar" can be pressed from the other, so
        // that page is brought forward before the message.
        PageControl1->setCurrentIndex(0);
        return rechazo(nombre, QStringLiteral("Debe digitar Nombre del Propietario"));
    }
    if (nro_doc->text().isEmpty()) {
        PageControl1->setCurrentIndex(0);
        return rechazo(nro_doc, QStringLiteral("Debe digitar Numero de Documento del Propietario"));
    }
    if (nro_doc_rep->text().isEmpty()) {
        PageControl1->setCurrentIndex(0);
        return rechazo(nro_doc_rep, QStringLiteral("Debe digitar Numero de Documento del Representante"));
    }
    // The date check shows its own refusal inside the call, so the page has to be changed
    // beforehand, whether or not the date turns out valid.
    PageControl1->setCurrentIndex(0);
    const auto vencimiento = fecha_o_rechazo(txtSeguroVencimiento, QStringLiteral("Fecha de vencimiento invalida"));
    if (!vencimiento)
        return false;
    // The company's own code goes along with the name, to tell its own record from another when it
    // is saved again under an unchanged name.
    if (e.existe_nombre(nombre->text(), e.codigo)) {
        PageControl1->setCurrentIndex(0);
        return rechazo(nombre, QStringLiteral("Nombre de Empresa ya existe"));
    }

    // Taken after the last check and before the first write, the only point where the company is
    // still untouched and is about to change.
    const CopiaEmpresa antes(e);
    e.nombre = nombre->text();
    e.direccion = direccion->text();
    e.ciudad = ciudad->text();
    e.pais = codigo_elegido(paises);
    e.tipo_doc_ex = codigo_elegido(tipo_doc_ex);
    e.nro_doc_ex = nro_doc_ex->text();
    e.tipo_doc = codigo_elegido(tipo_doc);
    e.nro_doc = nro_doc->text();
    e.tipo_doc_rep = codigo_elegido(tipo_doc_rep);
    e.nro_doc_rep = nro_doc_rep->text();
    e.telefono = telefono1->text();
    e.telefono1 = telefono2->text();
    e.fax = fax->text();
    e.lugar = casilla->text();
    e.celular = celular->text();
    e.oea = oea->isChecked();
    e.nroPermiso = txtnroPermiso->text();
    e.nroSeguro = txtnroSeguro->text();
    e.TipoDocumentoDGI = codigo_elegido(tipo_doc_dgi);
    // The result was tested above, so there is a date to take here.
    e.vencimientoSeguro = *vencimiento;
    e.empresa_factura = empresa_factura->text();
    e.mostrarEnFacturacion = chkMostrarEnFacturacion->isChecked();
    // The edited rows reach the company only now; until this line they lived in m_numeraciones
    // alone.
    CopiaEmpresa::doy_numeraciones(e, m_numeraciones);
    if (!guardo_registro(QStringLiteral("la Empresa"), [&] { e.salvo(); })) {
        // The company goes back to its former values, but the fields and m_numeraciones keep the
        // edits, so the user can press "Aceptar" again without retyping.
        antes.devuelvo(e);
        return false;
    }
    return true;
}

// Closes only if nothing failed on the way and the save succeeded; `guardado` starts false so that
// an error halfway counts as not saved. accept() does not pass through reject(), so no question
// about changes appears.
void TfrmEmpresas::BitBtn1Click()
{
    bool guardado = false;
    if (sin_errores([&] { guardado = valido_y_guardo(); }) && guardado)
        accept();
}

}  // namespace dravolt
