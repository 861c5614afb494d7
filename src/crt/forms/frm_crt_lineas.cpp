// The goods lines: the grid that shows them and the commands that add, change and remove them.
#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/listviewex.h"
#include "widgets/numeros_formulario.h"
#include "reference/obj_tablas.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/frm_crt_comun.h"
#include "crt/forms/lin_crt.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/lineas_crt.h"
#include "crt/te_crt.h"

namespace dravolt {

using namespace editor_crt;

namespace {

constexpr int kColumnasLinea = 7;
constexpr int kRolColumnasLinea = Qt::UserRole + 0x100;   // marks the row's last column

// A row of the lines grid that makes its texts when the view asks for them (the rows on screen)
// instead of formatting every cell of every line when the grid is filled. It reads the grid's
// snapshot, which it shares; the first value set on it copies its texts into the item's own
// storage, as any other row keeps them.
class FilaLinea final : public QTreeWidgetItem {
public:
    FilaLinea(std::shared_ptr<const LineasMostradas> lineas, int indice)
        : QTreeWidgetItem(QTreeWidgetItem::UserType), m_lineas(std::move(lineas)), m_indice(indice)
    {
        // The item counts as many columns as the grid has.
        QTreeWidgetItem::setData(kColumnasLinea - 1, kRolColumnasLinea, true);
    }

    QVariant data(int columna, int rol) const override
    {
        if (m_lineas) {
            QVariant v = propio(columna, rol);
            if (v.isValid())
                return v;
        }
        return QTreeWidgetItem::data(columna, rol);
    }

    void setData(int columna, int rol, const QVariant& valor) override
    {
        if (m_lineas) {
            for (int c = kColumnasLinea - 1; c >= 0; --c)
                for (int r : {int(Qt::DisplayRole), int(Qt::TextAlignmentRole), int(Qt::UserRole)}) {
                    const QVariant v = propio(c, r);
                    if (v.isValid())
                        QTreeWidgetItem::setData(c, r, v);
                }
            m_lineas.reset();
        }
        QTreeWidgetItem::setData(columna, rol, valor);
    }

private:
    QVariant propio(int columna, int rol) const
    {
        if (rol == Qt::TextAlignmentRole)
            return columna == 0 || columna == 2 || columna == 4 || columna == 5
                       ? QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter))
                       : QVariant();
        if (rol == Qt::UserRole)
            return columna == 0 ? QVariant(m_indice + 1) : QVariant();
        if (rol != Qt::DisplayRole && rol != Qt::EditRole)
            return {};
        const FilaMostrada& l = m_lineas->filas[static_cast<std::size_t>(m_indice)];
        switch (columna) {
        case 0: return QString::number(m_indice + 1);
        case 1: return l.descripcion.join(QStringLiteral("\r\n"));
        case 2: return muestro_cantidad_formulario(l.bultos);
        case 3: return l.tipobulto;
        case 4: return muestro_numero_formulario(l.pesobruto, 3);
        case 5: return muestro_numero_formulario(l.valor, 2);
        case 6: return m_lineas->monedas.value(l.moneda);
        default: return {};
        }
    }

    std::shared_ptr<const LineasMostradas> m_lineas;   // none once the texts are the item's own
    int m_indice;
};

}  // namespace

void TFrm_Crt::cargo_lineas(bool solo_si_cambiaron)
{
    if (solo_si_cambiaron && d->mostradas && lista->topLevelItemCount() == static_cast<int>(d->lineas.size())
        && std::equal(d->lineas.begin(), d->lineas.end(), d->mostradas->filas.begin(), d->mostradas->filas.end(),
                      [](const crt_lin& l, const FilaMostrada& m) { return FilaMostrada(l) == m; })) {
        // The grid already shows these lines (the editor was just made from the same CRT).
        int i = 0;
        for (crt_lin& l : d->lineas)
            l.linea = ++i;
        return;
    }
    auto mostradas = std::make_shared<LineasMostradas>();
    mostradas->filas.reserve(d->lineas.size());
    int i = 0;
    for (crt_lin& l : d->lineas) {
        l.linea = ++i;
        mostradas->filas.emplace_back(l);
        if (!mostradas->monedas.contains(l.moneda))     // each currency's name looked up once
            mostradas->monedas.insert(l.moneda, gl_monedas ? gl_monedas->doy_nombre(l.moneda) : QString());
    }
    lista->comienzo_cambios();
    lista->clear();
    d->mostradas = mostradas;
    QList<QTreeWidgetItem*> filas;
    filas.reserve(static_cast<qsizetype>(d->lineas.size()));
    for (int f = 0; f < i; ++f)
        filas << new FilaLinea(mostradas, f);
    lista->addTopLevelItems(filas);
    lista->termino_cambios();
}

void TFrm_Crt::Agregar1Click()
{
    crt_lin nueva;
    nueva.inicializo_linea();
    Tlin_crt f(this);
    f.linea = &nueva;
    if (f.exec() != QDialog::Accepted)
        return;
    d->lineas.push_back(nueva);
    marco_cambio();
    aviso->marco();
    cargo_lineas();
}

void TFrm_Crt::Modificar1Click()
{
    const int fila = fila_elegida(lista);
    if (fila < 1 || fila > static_cast<int>(d->lineas.size()))
        return;
    crt_lin copia = d->lineas[static_cast<std::size_t>(fila - 1)];
    Tlin_crt f(this);
    f.linea = &copia;
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return;
    // Manifests carry the stored line: its packages, weight and value change only when confirmed.
    const QString pregunta = pregunta_cambio_linea_afectada(lineas_afectadas(gl_crt->base(), gl_crt->Codigo),
                                                            d->lineas[static_cast<std::size_t>(fila - 1)], copia);
    if (!pregunta.isEmpty() && !pregunto_confirmacion(pregunta))
        return;
    d->lineas[static_cast<std::size_t>(fila - 1)] = copia;
    marco_cambio();
    aviso->marco();
    cargo_lineas();
    lista->setCurrentItem(lista->topLevelItem(fila - 1));
}

void TFrm_Crt::Eliminar1Click()
{
    const int fila = fila_elegida(lista);
    if (fila < 1 || fila > static_cast<int>(d->lineas.size()))
        return;
    const std::size_t i = static_cast<std::size_t>(fila - 1);
    const QString motivo = motivo_para_no_eliminar_linea(lineas_afectadas(gl_crt->base(), gl_crt->Codigo), d->lineas, i);
    if (!motivo.isEmpty()) {
        muestro_mensaje_error(motivo);
        return;
    }
    if (linea_con_datos(d->lineas[i]) && !pregunto_confirmacion(QStringLiteral("¿Desea eliminar la linea %1?").arg(fila)))
        return;
    d->lineas.erase(d->lineas.begin() + (fila - 1));
    marco_cambio();
    aviso->marco();
    cargo_lineas();
}

}  // namespace dravolt
