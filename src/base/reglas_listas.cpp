/*
 * Works out orders, filters and sort keys from plain texts, without touching a widget. The combo
 * functions return positions in the caller's list and leave the texts where they are. For a column
 * sort, each cell first becomes a key that carries its row position, and then the keys are sorted,
 * so the caller can rebuild its rows from Indice. Cells that cannot be read as a number or date
 * get 0 or the zero date and sort by that value.
 */
#include "base/reglas_listas.h"

#include "base/fechas.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace dravolt {

namespace {

const QCollator& colador()
{
    // Built once, at first use. Digits compare as characters, so "10" comes before "9", and
    // punctuation counts in the comparison.
    static const QCollator c = [] {
        QCollator r(QLocale(QLocale::Spanish, QLocale::Uruguay));
        r.setCaseSensitivity(Qt::CaseInsensitive);
        r.setNumericMode(false);
        r.setIgnorePunctuation(false);
        return r;
    }();
    return c;
}

}  // namespace

int compara_textos_lista(const QString& a, const QString& b)
{
    return colador().compare(a, b);
}

std::vector<int> orden_textos_lista(const QStringList& textos)
{
    std::vector<int> orden(static_cast<size_t>(textos.size()));
    std::iota(orden.begin(), orden.end(), 0);
    // {"b", "a", "B"} gives {1, 0, 2}: "b" and "B" compare equal, and the stable sort leaves the
    // earlier one first.
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        return compara_textos_lista(textos[a], textos[b]) < 0;
    });
    return orden;
}

std::vector<int> filtro_combo(const QStringList& nombres, const QString& texto)
{
    std::vector<int> r;
    const QString buscado = texto.toUpper();
    for (int i = 0; i < nombres.size(); ++i)
        if (buscado.isEmpty() || nombres[i].toUpper().contains(buscado))
            r.push_back(i);
    return r;
}

int inicio_seleccion_completada(const QString& escrito, const QString& completo)
{
    // 1-based position of the typed text in the name, 0 when it is not there with its case.
    const qsizetype pos = escrito.isEmpty() ? -1 : completo.indexOf(escrito, 0, Qt::CaseSensitive);
    // "mar" in "San marcos" is found at 4, so the position is 5 and the start is 5 + 3 - 1 = 7.
    // Typed as "MAR" it is not found, and the start is 0 + 3 - 1 = 2.
    const int posicion = pos < 0 ? 0 : static_cast<int>(pos) + 1;
    // An empty typed text would give -1, hence the lower bound.
    return std::max(0, posicion + static_cast<int>(escrito.size()) - 1);
}

double numero_al_comienzo(const QString& texto)
{
    // The sign, the digits before the point and the exponent are optional: "-.5x" gives -0.5 and
    // "1e3" gives 1000.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return 0.0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);   // QString::toDouble reads the C locale
    // A number too large for a double, such as "1e999", matches the pattern but fails to convert
    // and gives 0.
    return ok ? v : 0.0;
}

QDate fecha_de_celda(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch())
        return fecha_cero();
    // The pattern checks digits only: "31/02/2024" matches, makes an invalid QDate and ends as the
    // zero date.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return d.isValid() ? d : fecha_cero();
}

TItemValue clave_de_celda(int indice, const QString& celda, int tipo, bool marcado)
{
    TItemValue v;
    v.Indice = indice;
    v.Checked = marcado;
    switch (tipo) {
    case ClaveTexto: v.Text = celda; break;
    case ClaveNumero: v.Value = numero_al_comienzo(celda); break;
    case ClaveFecha: v.Date = fecha_de_celda(celda); break;
    default: break;
    }
    return v;
}

void ordeno_claves(std::vector<TItemValue>& claves, int tipo, bool ascendente)
{
    auto menor = [tipo](const TItemValue& a, const TItemValue& b) {
        switch (tipo) {
        case ClaveTexto: return QString::compare(a.Text, b.Text, Qt::CaseSensitive) < 0;
        case ClaveNumero: return a.Value < b.Value;
        case ClaveFecha: return a.Date < b.Date;
        default: return false;
        }
    };
    // Descending order swaps the arguments instead of negating the result. Negation would make
    // equal keys count as less than each other, which std::stable_sort does not allow.
    if (ascendente)
        std::stable_sort(claves.begin(), claves.end(), menor);
    else
        std::stable_sort(claves.begin(), claves.end(),
                         [&](const TItemValue& a, const TItemValue& b) { return menor(b, a); });
}

}  // namespace dravolt
