#include "spreadsheets/planilla_xlsx.h"

#include "base/fechas.h"
#include "spreadsheets/celdas.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <clocale>
#include <locale.h>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include <xlsxwriter.h>

namespace dravolt {

Q_DECLARE_LOGGING_CATEGORY(lcPlanilla)

namespace {

constexpr int kMaxFilas = 1048576;        // rows of a sheet
constexpr int kMaxColumnas = 16384;       // columns of a sheet
constexpr qsizetype kMaxTexto = 32767;    // characters of a cell's text
constexpr int kMaxHojasFilaAFila = 64;    // sheets written row by row (one temporary file each)

// The usual values (RGB) of the Windows system colours, by their index.
constexpr int kColoresSistema[] = {
    0xC8C8C8,  //  0 scroll bar
    0x000000,  //  1 desktop
    0x99B4D1,  //  2 active caption
    0xBFCDDB,  //  3 inactive caption
    0xF0F0F0,  //  4 menu
    0xFFFFFF,  //  5 window
    0x646464,  //  6 window frame
    0x000000,  //  7 menu text
    0x000000,  //  8 window text
    0x000000,  //  9 caption text
    0xB4B4B4,  // 10 active border
    0xF4F7FC,  // 11 inactive border
    0xABABAB,  // 12 application workspace
    0x0078D7,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 grey text
    0x000000,  // 18 button text
    0x000000,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3D dark shadow
    0xE3E3E3,  // 22 3D light
    0x000000,  // 23 tooltip text
    0xFFFFE1,  // 24 tooltip background
    0x000000,  // 25 (unused)
    0x0066CC,  // 26 hot-tracked item
    0xB9D1EA,  // 27 active caption gradient
    0xD7E4F2,  // 28 inactive caption gradient
    0x3399FF,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
};

// libxlsxwriter reads 0 as "no colour": black is its own constant.
lxw_color_t color_lxw(int rgb)
{
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : static_cast<lxw_color_t>(rgb);
}

uint8_t estilo_borde(int ancho)
{
    switch (ancho) {
    case 0:
    case 2:
        return static_cast<uint8_t>(LXW_BORDER_THIN);
    case 1:
        return static_cast<uint8_t>(LXW_BORDER_HAIR);
    case 3:
        return static_cast<uint8_t>(LXW_BORDER_MEDIUM);
    default:
        return static_cast<uint8_t>(ancho > 3 ? LXW_BORDER_THICK : LXW_BORDER_THIN);
    }
}

// What a cell looks like; equal looks share one format of the workbook.
struct Aspecto {
    bool negrita = false;
    int color_fuente = -1;       // RGB, -1 unchanged
    int tamano = 0;
    int fondo = -1;              // RGB, -1 none
    uint8_t bordes[4] = {0, 0, 0, 0};   // top, bottom, left, right
    int color_borde = 0;         // RGB
    QString formato_numero;

    bool vacio() const
    {
        return !negrita && color_fuente < 0 && tamano <= 0 && fondo < 0 && !bordes[0] && !bordes[1] && !bordes[2]
            && !bordes[3] && formato_numero.isEmpty();
    }
    bool operator==(const Aspecto&) const = default;
    // Equal looks compare equal: the key of the workbook's formats, built without text.
    auto clave() const
    {
        return std::make_tuple(negrita, color_fuente, tamano, fondo, bordes[0], bordes[1], bordes[2], bordes[3],
                               color_borde, formato_numero);
    }
};

class Formatos {
public:
    explicit Formatos(lxw_workbook* libro) : m_libro(libro) {}

    // The format of a cell of column `columna`: the last look used in that column is tried
    // first (a listing's columns keep their look from row to row).
    lxw_format* de(const Aspecto& a, int columna)
    {
        if (a.vacio())
            return nullptr;
        if (columna < 0 || columna >= kColumnasRecordadas)
            return busco(a);
        if (m_por_columna.size() <= static_cast<size_t>(columna))
            m_por_columna.resize(static_cast<size_t>(columna) + 1);
        auto& [aspecto, formato] = m_por_columna[static_cast<size_t>(columna)];
        if (!formato || !(aspecto == a)) {
            formato = busco(a);
            aspecto = a;
        }
        return formato;
    }

private:
    static constexpr int kColumnasRecordadas = 1024;

    lxw_format* busco(const Aspecto& a)
    {
        const auto clave = a.clave();
        const auto hay = m_cache.find(clave);
        if (hay != m_cache.end())
            return hay->second;
        lxw_format* f = workbook_add_format(m_libro);
        if (a.negrita)
            format_set_bold(f);
        if (a.color_fuente >= 0)
            format_set_font_color(f, color_lxw(a.color_fuente));
        if (a.tamano > 0)
            format_set_font_size(f, a.tamano);
        if (a.fondo >= 0) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, color_lxw(a.fondo));
        }
        if (a.bordes[0]) {
            format_set_top(f, a.bordes[0]);
            format_set_top_color(f, color_lxw(a.color_borde));
        }
        if (a.bordes[1]) {
            format_set_bottom(f, a.bordes[1]);
            format_set_bottom_color(f, color_lxw(a.color_borde));
        }
        if (a.bordes[2]) {
            format_set_left(f, a.bordes[2]);
            format_set_left_color(f, color_lxw(a.color_borde));
        }
        if (a.bordes[3]) {
            format_set_right(f, a.bordes[3]);
            format_set_right_color(f, color_lxw(a.color_borde));
        }
        if (!a.formato_numero.isEmpty())
            format_set_num_format(f, a.formato_numero.toUtf8().constData());
        m_cache.emplace(clave, f);
        return f;
    }

    lxw_workbook* m_libro;
    std::map<decltype(std::declval<Aspecto>().clave()), lxw_format*> m_cache;
    std::vector<std::pair<Aspecto, lxw_format*>> m_por_columna;   // by column: the last look and its format
};

// The text as written: without leading and trailing blanks, cut to what a cell holds (never
// in the middle of a character). A view into the cell's own text: nothing is copied.
QStringView texto_de_celda(const QString& texto)
{
    QStringView t = QStringView(texto).trimmed();
    if (t.size() > kMaxTexto) {
        qsizetype n = kMaxTexto;
        if (t[n - 1].isHighSurrogate())
            --n;
        qCWarning(lcPlanilla) << "texto de" << t.size() << "caracteres cortado";
        t.truncate(n);
    }
    return t;
}

// The UTF-8 text of a cell, built in a buffer that serves every cell of the workbook (no
// allocation per cell). Characters XML cannot carry (control characters other than tab and line
// breaks, U+FFFE, U+FFFF) are left out; a lone surrogate is encoded as QString::toUtf8 does.
class Utf8 {
public:
    const char* de(QStringView t)
    {
        // At most three bytes for each UTF-16 unit (a pair makes four bytes of two units), and
        // the closing zero.
        const qsizetype n = t.size();
        if (m_bytes.size() < static_cast<size_t>(3 * n + 1))
            m_bytes.resize(static_cast<size_t>(3 * n + 1));
        char* p = m_bytes.data();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = t[i].unicode();
            if (u < 0x80) {
                if (u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r')
                    *p++ = static_cast<char>(u);
            } else if (u < 0x800) {
                *p++ = static_cast<char>(0xC0 | (u >> 6));
                *p++ = static_cast<char>(0x80 | (u & 0x3F));
            } else if (QChar::isSurrogate(u)) {
                if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(t[i + 1].unicode())) {
                    const char32_t cp = QChar::surrogateToUcs4(u, t[i + 1].unicode());
                    ++i;
                    *p++ = static_cast<char>(0xF0 | (cp >> 18));
                    *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                    *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    const QByteArray suelto = t.mid(i, 1).toUtf8();
                    for (const char b : suelto.first(std::min<qsizetype>(suelto.size(), 3)))
                        *p++ = b;
                }
            } else if (u != 0xFFFE && u != 0xFFFF) {
                *p++ = static_cast<char>(0xE0 | (u >> 12));
                *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        *p = '\0';
        return m_bytes.data();
    }

private:
    std::vector<char> m_bytes;
};

bool es_fecha_escribible(const QDate& f)
{
    if (!f.isValid())
        return false;
    const int anio = f.year();
    return anio >= 1900 && anio <= 9999;
}

lxw_error escribo_celda(lxw_worksheet* hoja, const TCelda& c, Formatos& formatos, Utf8& utf8)
{
    const auto fila = static_cast<lxw_row_t>(c.Linea);
    const auto col = static_cast<lxw_col_t>(c.Columna);

    Aspecto a;
    a.negrita = c.TextoNegrita;
    if (c.TextoColor != 0)
        a.color_fuente = rgb_de_color_windows(c.TextoColor);
    a.tamano = c.TextoTamano;
    if (c.Color != 0)
        a.fondo = rgb_de_color_windows(c.Color);
    const uint8_t estilo = estilo_borde(c.BordeAncho);
    a.bordes[0] = c.BordeArriba ? estilo : 0;
    a.bordes[1] = c.BordeAbajo ? estilo : 0;
    a.bordes[2] = c.BordeIzquierda ? estilo : 0;
    a.bordes[3] = c.BordeDerecha ? estilo : 0;
    if (c.BordeColor != 0)
        a.color_borde = qMax(0, rgb_de_color_windows(c.BordeColor));

    const bool formato_fecha = c.formato == QLatin1String("dd/mm/aaaa");
    QStringView valor = texto_de_celda(c.Formula.isEmpty() ? c.Contenido : c.Formula);
    // The zero date ("no date") of a date cell is an empty cell, never "12/30/1899".
    static const QDate cero = fecha_cero();
    const bool celda_fecha = formato_fecha || c.Fecha == cero;
    if (c.Formula.isEmpty() && celda_fecha && es_texto_fecha_cero(c.Contenido))
        valor = {};

    // 1. A formula.
    if (!c.Formula.isEmpty() && valor.startsWith(QLatin1Char('='))) {
        if (!formato_fecha)
            a.formato_numero = c.formato;
        // No result is stored: both programs then calculate the formula when the file opens
        // (a stored 0 would be shown as it is by a program that does not recalculate on load).
        return worksheet_write_formula_str(hoja, fila, col, utf8.de(valor), formatos.de(a, c.Columna), "");
    }

    // 2. A date: one the listing marked, or a day/month/year text under "dd/mm/aaaa".
    QDate fecha;
    if (c.Formula.isEmpty() && es_fecha_escribible(c.Fecha))
        fecha = c.Fecha;
    else if (formato_fecha)
        fecha = leo_fecha_lista(valor);
    if (es_fecha_escribible(fecha)) {
        a.formato_numero = QStringLiteral("dd/mm/yyyy");
        int anio = 0, mes = 0, dia = 0;
        fecha.getDate(&anio, &mes, &dia);
        lxw_datetime dt{anio, mes, dia, 0, 0, 0.0};
        return worksheet_write_datetime(hoja, fila, col, &dt, formatos.de(a, c.Columna));
    }
    if (!formato_fecha)
        a.formato_numero = c.formato;
    lxw_format* formato = formatos.de(a, c.Columna);

    if (valor.isEmpty())
        return formato ? worksheet_write_blank(hoja, fila, col, formato) : LXW_NO_ERROR;

    // 3. Text kept as text; 4. a number; 5. any other text.
    double numero = 0;
    if (c.formato != QLatin1String("@") && leo_numero_lista(valor, &numero) && !numero_demasiado_largo(valor))
        return worksheet_write_number(hoja, fila, col, numero, formato);
    return worksheet_write_string(hoja, fila, col, utf8.de(valor), formato);
}

}  // namespace

int rgb_de_color_windows(int color)
{
    const quint32 v = static_cast<quint32>(color);
    const quint32 alto = v >> 24;
    if (alto == 0xFFu) {
        const quint32 indice = v & 0xFFFFFFu;
        if (indice < std::size(kColoresSistema))
            return kColoresSistema[indice];
        return -1;
    }
    if (alto != 0 && alto != 0x02u)      // 0x02: a palette-relative RGB value, read as the colour
        return -1;
    return static_cast<int>(((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu));
}

namespace {

// libxlsxwriter writes numbers with the C library's formatting, which follows LC_NUMERIC: under
// a comma-decimal locale the file would say 12,5 where the format requires 12.5. The writing
// runs under the C numeric locale for this thread only.
class LocaleNumericoC {
public:
    LocaleNumericoC()
        : m_c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))),
          m_antes(m_c ? uselocale(m_c) : static_cast<locale_t>(nullptr))
    {
    }
    ~LocaleNumericoC()
    {
        if (m_c) {
            uselocale(m_antes);
            freelocale(m_c);
        }
    }
    LocaleNumericoC(const LocaleNumericoC&) = delete;
    LocaleNumericoC& operator=(const LocaleNumericoC&) = delete;

private:
    locale_t m_c;
    locale_t m_antes;
};

bool fuera_de_hoja(const TCelda& c)
{
    return c.Hoja < 0 || c.Linea < 0 || c.Columna < 0 || c.Linea >= kMaxFilas || c.Columna >= kMaxColumnas;
}

bool antes(const TCelda* x, const TCelda* y)
{
    return x->Hoja != y->Hoja ? x->Hoja < y->Hoja : x->Linea < y->Linea;
}

// The cells of each sheet row by row; within a row in collection order, so that of two cells at
// one place the later one still wins. A listing's cells already come in this order and all lie
// within the sheet: then they are written as they are, with no list of their own.
class OrdenCeldas {
public:
    explicit OrdenCeldas(const TCeldas& celdas) : m_celdas(celdas)
    {
        const TCelda* anterior = nullptr;
        for (int i = 0; i < celdas.Count(); ++i) {
            const TCelda* c = celdas.GetItem(i);
            ultima_hoja = qMax(ultima_hoja, c->Hoja);
            if (fuera_de_hoja(*c) || (anterior && antes(c, anterior)))
                m_como_vienen = false;
            anterior = c;
        }
        if (m_como_vienen)
            return;
        m_orden.reserve(static_cast<size_t>(celdas.Count()));
        for (int i = 0; i < celdas.Count(); ++i) {
            const TCelda& c = *celdas.GetItem(i);
            if (fuera_de_hoja(c)) {
                qCWarning(lcPlanilla) << "celda fuera de la hoja:" << c.Hoja << c.Linea << c.Columna;
                continue;
            }
            m_orden.push_back(&c);
        }
        std::stable_sort(m_orden.begin(), m_orden.end(), antes);
    }

    size_t cantidad() const { return m_como_vienen ? static_cast<size_t>(m_celdas.Count()) : m_orden.size(); }
    const TCelda* en(size_t i) const { return m_como_vienen ? m_celdas.GetItem(static_cast<int>(i)) : m_orden[i]; }

    int ultima_hoja = 0;

private:
    const TCeldas& m_celdas;
    bool m_como_vienen = true;
    std::vector<const TCelda*> m_orden;
};

bool fallo(QString* error, const QString& texto)
{
    if (error)
        *error = texto;
    return false;
}

// The sheets "Hoja1" up to the last one a cell names; empty when one could not be added.
std::vector<lxw_worksheet*> agrego_hojas(lxw_workbook* libro, int ultima_hoja)
{
    std::vector<lxw_worksheet*> hojas;
    for (int h = 0; h <= ultima_hoja; ++h)
        hojas.push_back(workbook_add_worksheet(libro, QStringLiteral("Hoja%1").arg(h + 1).toUtf8().constData()));
    if (std::find(hojas.begin(), hojas.end(), nullptr) != hojas.end())
        hojas.clear();
    return hojas;
}

// Row by row, each row's last height given set while the row is still the one being written;
// then each column's last width given.
void escribo_celdas(const OrdenCeldas& orden, const std::vector<lxw_worksheet*>& hojas, Formatos& formatos, Utf8& utf8)
{
    std::map<std::pair<int, int>, double> anchos;   // (sheet, column): the last width given
    const size_t cantidad = orden.cantidad();
    for (size_t i = 0; i < cantidad;) {
        const int h = orden.en(i)->Hoja;
        const int linea = orden.en(i)->Linea;
        lxw_worksheet* hoja = hojas[static_cast<size_t>(h)];
        double alto = 0;                             // the row's last height given
        for (; i < cantidad && orden.en(i)->Hoja == h && orden.en(i)->Linea == linea; ++i) {
            const TCelda& c = *orden.en(i);
            const lxw_error rc = escribo_celda(hoja, c, formatos, utf8);
            if (rc != LXW_NO_ERROR)
                qCWarning(lcPlanilla) << "celda" << c.Linea << c.Columna << "no escrita:" << lxw_strerror(rc);
            if (c.AnchoColumna > 0)
                anchos[{c.Hoja, c.Columna}] = c.AnchoColumna;
            if (c.AltoFila > 0)
                alto = c.AltoFila;
        }
        if (alto > 0)
            worksheet_set_row(hoja, static_cast<lxw_row_t>(linea), alto, nullptr);
    }
    for (const auto& [lugar, ancho] : anchos)
        worksheet_set_column(hojas[static_cast<size_t>(lugar.first)], static_cast<lxw_col_t>(lugar.second),
                             static_cast<lxw_col_t>(lugar.second), ancho, nullptr);
}

}  // namespace

bool escribo_planilla_xlsx(const TCeldas& celdas, const QString& archivo, QString* error)
{
    const LocaleNumericoC numeros_c;
    const OrdenCeldas orden(celdas);

    const QByteArray ruta = QFile::encodeName(archivo);
    QByteArray temporal = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opciones{};
    // Rows go to the file as they are completed (texts written in the cell, not in a table of
    // shared strings). Each sheet then holds a temporary file open while the workbook is
    // written: a workbook of very many sheets keeps its cells in memory instead.
    opciones.constant_memory = orden.ultima_hoja < kMaxHojasFilaAFila ? LXW_TRUE : LXW_FALSE;
    opciones.tmpdir = temporal.data();
    opciones.use_zip64 = LXW_FALSE;
    lxw_workbook* libro = workbook_new_opt(ruta.constData(), &opciones);
    if (!libro)
        return fallo(error, QStringLiteral("No hay memoria suficiente para crear la planilla."));

    const std::vector<lxw_worksheet*> hojas = agrego_hojas(libro, orden.ultima_hoja);
    if (hojas.empty()) {
        workbook_close(libro);
        QFile::remove(archivo);
        return fallo(error, QStringLiteral("No hay memoria suficiente para crear la planilla."));
    }

    Formatos formatos(libro);
    Utf8 utf8;
    escribo_celdas(orden, hojas, formatos, utf8);

    const lxw_error rc = workbook_close(libro);
    if (rc != LXW_NO_ERROR) {
        qCWarning(lcPlanilla) << "no se pudo escribir" << archivo << lxw_strerror(rc);
        QFile::remove(archivo);
        return fallo(error, QStringLiteral("No se pudo escribir el archivo ") + QDir::toNativeSeparators(archivo)
                                + QStringLiteral(": verifique que la carpeta exista y que tenga permiso para escribir en ella."));
    }
    return true;
}

}  // namespace dravolt
