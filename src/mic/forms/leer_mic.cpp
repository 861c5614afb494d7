#include "mic/forms/leer_mic.h"

#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/maestros_programa.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_empresa.h"
#include "crt/forms/selector_numero.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "mic/te_mic.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace dravolt {

namespace {

// The picker's list: each row shows its manifest's state as an icon.
class ListaMics : public TListViewEx, public ImagenesDeFilas {
public:
    using TListViewEx::TListViewEx;
    void imagen_ultima_fila(int indice) override
    {
        icono_ultima_fila(icono_estado(indice));
    }
    // The state icons, painted once.
    static const QIcon& icono_estado(int estado)
    {
        static const std::vector<QIcon> iconos = [] {
            const QColor colores[] = {Qt::gray, Qt::darkGreen, Qt::blue, Qt::red, Qt::darkYellow, Qt::magenta};
            std::vector<QIcon> r;
            for (const QColor& c : colores) {
                QPixmap p(12, 12);
                p.fill(Qt::transparent);
                QPainter pintor(&p);
                pintor.setRenderHint(QPainter::Antialiasing);
                pintor.setBrush(c);
                pintor.setPen(Qt::NoPen);
                pintor.drawEllipse(1, 1, 10, 10);
                r.emplace_back(p);
            }
            return r;
        }();
        return iconos[estado >= 0 && estado < 6 ? estado : 0];
    }
};

}  // namespace

Tleer_mic::Tleer_mic(QWidget* parent, const QString& titulo) : QDialog(parent)
{
    setObjectName(QStringLiteral("leer_mic"));
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Leer MIC/DTA") : titulo);
    auto* todo = new QVBoxLayout(this);
    creo_filtros(todo);
    creo_lista(todo);
    botones_aceptar_cancelar(this, OK, CancelBtn, todo);
    OK->setObjectName(QStringLiteral("OK"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    resize(820, 520);

    QWidget* orden[] = {num, dna, matricula, SpeedButton1, empresas, filtro, fecha, tipo_carga, Lista, chkMarcarTodos, OK, CancelBtn};
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    conecto();

    num->clear();
    lleno_empresas(empresas);
    empresas->setCurrentIndex(empresas->findText(gl_empresa_def, Qt::MatchExactly));
    sin_errores([this] { cargar_mics(); });
    num->setFocus();
}

// The number, the DNA number and the plate looked for, and the filters by company, state, date
// and load.
void Tleer_mic::creo_filtros(QVBoxLayout* todo)
{
    auto* g = new QGridLayout;
    num = nueva_edicion(this, "num", mic::kNumero, true);
    dna = nueva_edicion(this, "dna", mic::kNumeroDna, false);
    matricula = nueva_edicion(this, "matricula", 10, true);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Buscar"));
    filtro = nuevo_combo(this, "filtro");
    filtro->addItems({QStringLiteral("Nuevos"), QStringLiteral("Numerados"), QStringLiteral("Enviados a DNA"),
                      QStringLiteral("Con Errores"), QStringLiteral("Encolados a DNA"), QStringLiteral("Numerados Modificados"),
                      QStringLiteral("Todos los Manifiestos")});
    filtro->setCurrentIndex(6);
    fecha = nuevo_combo(this, "fecha");
    fecha->addItems({QStringLiteral("del ultimo mes"), QStringLiteral("de los ultimos 3 meses"),
                     QStringLiteral("de los ultimos 6 meses"), QStringLiteral("del ultimo año"),
                     QStringLiteral("todos los manifiestos")});
    fecha->setCurrentIndex(0);
    empresas = nuevo_combo(this, "empresas");
    tipo_carga = nuevo_combo(this, "tipo_carga");
    tipo_carga->addItems({QStringLiteral("Todos los Manifiestos"), QStringLiteral("Manifiestos Cargados"),
                          QStringLiteral("Manifiestos en Lastre")});
    g->addWidget(new QLabel(QStringLiteral("MIC/DTA:"), this), 0, 0);
    g->addWidget(num, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nro DNA:"), this), 0, 2);
    g->addWidget(dna, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Matricula"), this), 0, 4);
    g->addWidget(matricula, 0, 5);
    g->addWidget(SpeedButton1, 0, 6);
    g->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 1, 0);
    g->addWidget(empresas, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Estado:"), this), 1, 2);
    g->addWidget(filtro, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Fecha:"), this), 1, 4);
    g->addWidget(fecha, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Tipo:"), this), 2, 0);
    g->addWidget(tipo_carga, 2, 1);
    todo->addLayout(g);
}

// The manifests found, and "Marcar todos" for when rows are ticked.
void Tleer_mic::creo_lista(QVBoxLayout* todo)
{
    auto* lista = new ListaMics(this);
    lista->setObjectName(QStringLiteral("Lista"));
    Lista = lista;
    Lista->columnas({{QStringLiteral("Nro. MIC"), 120, 0},
                     {QStringLiteral("Nro. DNA"), 110, 1},
                     {QStringLiteral("Empresa"), 200, 0},
                     {QStringLiteral("Estado"), 110, 0},
                     {QStringLiteral("Fecha"), 90, 2},
                     {QStringLiteral("Matricula"), 90, 0}});
    Lista->setSorted(true);
    Lista->setRootIsDecorated(false);
    todo->addWidget(Lista, 1);
    chkMarcarTodos = new QCheckBox(QStringLiteral("Marcar todos"), this);
    chkMarcarTodos->setObjectName(QStringLiteral("chkMarcarTodos"));
    chkMarcarTodos->hide();
    todo->addWidget(chkMarcarTodos);
}

// A change of filter or "Buscar" loads the list again; a click on a row takes its number.
void Tleer_mic::conecto()
{
    auto recargo = [this] { sin_errores([this] { cargar_mics(); }); };
    connect(filtro, &QComboBox::activated, this, recargo);
    connect(empresas, &QComboBox::activated, this, recargo);
    connect(fecha, &QComboBox::activated, this, recargo);
    connect(tipo_carga, &QComboBox::activated, this, recargo);
    connect(SpeedButton1, &QToolButton::clicked, this, recargo);
    connect(num, &QLineEdit::textEdited, this, [this] { numChange(); });
    connect(Lista, &QTreeWidget::itemClicked, this, [this] { listaClick(); });
    connect(Lista, &QTreeWidget::currentItemChanged, this, [this] { listaClick(); });
    connect(Lista, &QTreeWidget::itemDoubleClicked, this, [this] { listaDblClick(); });
    connect(chkMarcarTodos, &QCheckBox::clicked, this, [this] { marco_todas(Lista, chkMarcarTodos->isChecked()); });
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    // What the clerk types on the list goes to "MIC/DTA:", the number looked for.
    escritura_al_numero(Lista, num);
}

void Tleer_mic::marcado_multiple()
{
    Lista->setCheckboxes(true);
    chkMarcarTodos->show();
    sin_errores([this] { cargar_mics(); });
}

void Tleer_mic::solo_lastres_numerados()
{
    tipo_carga->setCurrentIndex(2);
    filtro->setCurrentIndex(1);
    tipo_carga->setEnabled(false);
    filtro->setEnabled(false);
    sin_errores([this] { cargar_mics(); });
}

void Tleer_mic::cargar_mics()
{
    if (!gl_mic)
        return;
    int camion = 0;
    const QString placa = matricula->text().trimmed();
    if (!placa.isEmpty()) {
        camion = gl_camiones ? gl_camiones->doy_codigo(placa) : 0;
        if (camion == 0) {
            // A plate that matches no truck lists nothing.
            Lista->clear();
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        gl_mic->cargo_lista_leer(maestros_del_programa(), num->text().trimmed(), codigo_elegido(empresas),
                                 filtro->currentIndex(), tipo_carga->currentIndex(), *Lista, fecha->currentIndex(),
                                 dna->text().trimmed(), camion, false, 9999);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    Lista->ajusto_columnas_a_lo_visible();
}

int Tleer_mic::mic_elegido() const
{
    return std::max(0, fila_elegida(Lista));
}

QList<int> Tleer_mic::mics_marcados() const
{
    return codigos_marcados(Lista);
}

QString Tleer_mic::empresa_elegida() const
{
    return empresas->currentText();
}

void Tleer_mic::numChange()
{
    // The row of exactly the number typed is chosen; while there is none, no row stays chosen.
    marco_fila_del_numero(Lista, num->text());
    if (Lista->currentItem()) {
        OK->setEnabled(true);
        numero = Lista->currentItem()->text(0);
    }
}

void Tleer_mic::listaClick()
{
    if (QTreeWidgetItem* it = Lista->currentItem()) {
        numero = it->text(0);
        // A row the clerk moves to on the list is shown in the number field; with boxes the rows
        // are ticked, not opened, and the number field keeps what was typed.
        if (Lista->hasFocus() && !Lista->Checkboxes())
            num->setText(numero);
        OK->setEnabled(true);
    }
}

void Tleer_mic::listaDblClick()
{
    // The row double-clicked is the one meant, whatever "MIC/DTA:" held.
    QTreeWidgetItem* it = Lista->currentItem();
    if (Lista->Checkboxes()) {
        if (it)
            it->setCheckState(0, Qt::Checked);
    } else if (it) {
        num->setText(it->text(0));
    }
    OKClick();
}

void Tleer_mic::OKClick()
{
    // A number typed decides: its row is taken (ticked, with boxes), never a row of another number;
    // of several rows of that number, the one chosen; a number not found opens nothing.
    if (!num->text().trimmed().isEmpty()
        && !elijo_numero_escrito(Lista, num, [this] { sin_errores([this] { cargar_mics(); }); }, QStringLiteral("MIC/DTA"),
                                 QStringLiteral("No hay ningún MIC/DTA con el número ") + num->text().trimmed()
                                     + QStringLiteral(" entre los que muestran los filtros.")))
        return;
    // With boxes, only the ticked rows are meant: the row the list stands on is not ticked for
    // the clerk (space ticks it, a double click ticks and accepts it).
    const bool hay = Lista->Checkboxes() ? !mics_marcados().isEmpty() : mic_elegido() > 0;
    if (!hay)
        return void(rechazo(Lista, QStringLiteral("Debe seleccionar al menos un MIC de la lista")));
    accept();
}

int Tleer_mic::elijo(QWidget* padre, const QString& titulo, bool empresa_por_defecto)
{
    Tleer_mic l(padre, titulo);
    if (l.exec() != QDialog::Accepted)
        return 0;
    if (empresa_por_defecto)
        gl_empresa_def = l.empresa_elegida();
    return l.mic_elegido();
}

}  // namespace dravolt
