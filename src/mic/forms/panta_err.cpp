/*
 * Builds the dialog that lists a manifest's customs errors, with a coloured dot on each row. The
 * constructor lays out the widgets once; muestro then sets the number and has gl_mic fill the
 * list. The list keeps each row's icon index beside the drawn icon, and icono_de reads that index
 * back.
 */
#include "mic/forms/panta_err.h"

#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "crt/forms/utiles_consolidado.h"
#include "mic/te_mic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

constexpr int kRolIcono = Qt::UserRole + 5;

// The errors list: each row shows whether its code blocks the manifest.
class ListaErrores : public TListViewEx, public ImagenesDeFilas {
public:
    using TListViewEx::TListViewEx;
    void imagen_ultima_fila(int indice) override
    {
        QTreeWidgetItem* it = ultima_fila();
        if (!it)
            return;
        // The index is stored as a number because a drawn QIcon cannot be turned back into it.
        it->setData(0, kRolIcono, indice);
        it->setIcon(0, icono(indice));
    }
    static QIcon icono(int indice)
    {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        // Index 0 gives red; 1, or any other value, gives dark yellow.
        pintor.setBrush(indice == 0 ? QColor(Qt::red) : QColor(Qt::darkYellow));
        // A 10-pixel circle at (1, 1) leaves a one-pixel margin in the 12-pixel square, so its
        // smoothed edge is not cut.
        pintor.drawEllipse(1, 1, 10, 10);
        return QIcon(p);
    }
};

}  // namespace

Tpanta_err::Tpanta_err(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("panta_err"));
    setWindowTitle(QStringLiteral("Errores y Mensajes de MIC/DTA"));
    auto* todo = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    mic = new QLabel(this);
    mic->setObjectName(QStringLiteral("mic"));
    arriba->addWidget(new QLabel(QStringLiteral("MIC/DTA:"), this));
    arriba->addWidget(mic);
    arriba->addStretch();
    todo->addLayout(arriba);
    auto* l = new ListaErrores(this);
    l->setObjectName(QStringLiteral("lista"));
    l->setHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Error o Mensaje"), QStringLiteral("Detalle")});
    l->setRootIsDecorated(false);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setAllColumnsShowFocus(true);
    l->setColumnWidth(0, 110);
    l->setColumnWidth(1, 320);
    // The member has the base type because ListaErrores is known only in this source file.
    lista = l;
    todo->addWidget(lista, 1);
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    btnCerrar->setDefault(true);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(btnCerrar);
    todo->addLayout(pie);
    resize(900, 420);
    setTabOrder(lista, btnCerrar);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
}

void Tpanta_err::muestro(int codigo_mic, const QString& numero)
{
    mic->setText(numero);
    // Without gl_mic the number is still shown, but the list is left as it was.
    if (!gl_mic)
        return;
    sin_errores([&] { gl_mic->cargo_errores(codigo_mic, *lista); });
    // Sorted by kind; rows of one kind keep the order customs sent them in.
    lista->sortItems(0, Qt::AscendingOrder);
    // sortItems has already ordered the rows once; with sorting off, a click on a header does not
    // reorder them.
    lista->setSortingEnabled(false);
}

int Tpanta_err::icono_de(int fila, const TListViewEx* lista)
{
    const QTreeWidgetItem* it = lista->topLevelItem(fila);
    // A row number outside the list gives -1, which is no icon index.
    return it ? it->data(0, kRolIcono).toInt() : -1;
}

}  // namespace dravolt
