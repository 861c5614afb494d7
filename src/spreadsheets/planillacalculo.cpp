/*
 * Turns listings into cells, and the cells into an .xlsx file that is opened in a spreadsheet
 * program or saved to a folder. A fill function appends cells to a TCeldas, and item texts go
 * through pongo_texto, which marks the dates. MuestroPlanilla then picks by Tipo one of two
 * entries that both end in creo_y_abro: reserve a file name, write the workbook, hand it to the
 * opener in entorno_planilla(). The constructor settles Tipo before there are any cells, and it
 * may still be replaced until MuestroPlanilla runs. A failure to write or open is shown to the
 * user here, and the caller gets only false.
 */
#include "spreadsheets/planillacalculo.h"

#include "platform/carpeta_abierta.h"

#include "base/ajustes.h"
#include "base/fechas.h"
#include "base/mensajes.h"
#include "spreadsheets/planilla_xlsx.h"
#include "spreadsheets/programas_planilla.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>

namespace dravolt {

// Defined once here; programas_planilla.cpp declares the same category, so both log under one
// name.
Q_LOGGING_CATEGORY(lcPlanilla, "dravolt.planilla")

const QStringList kProgramasPlanilla = {QStringLiteral("0=Microsoft Excel"), QStringLiteral("1=OpenOffice")};

namespace {

// Windows colour values hold red in the lowest byte and blue in the third, so 0x800000 is a dark
// blue.
constexpr int kNavy = 8388608;       // Windows colour value of navy (0x800000)
constexpr int kSilver = 12632256;    // Windows colour value of silver (0xC0C0C0)
// The largest signed 32-bit integer. The fillers compare with >, so 2147483647 itself gets no
// special format.
constexpr double kMayorEntero = 2147483647.0;
// A named empty text lets lleno_planilla bind a reference in both cases instead of copying a
// QString per cell.
const QString kVacio;

const QLatin1String kSeccionPlanilla("PLANILLA");
const QLatin1String kValorTipo("TIPO");
const QLatin1String kValorTipoPlanilla("tipo_planilla");

// The date as MM/dd/yyyy (the year of four digits), as QDate::toString writes it, without
// reading a format for every cell.
QString mes_dia_anio(const QDate& f)
{
    // 3 July 2024 gives the parts 7, 3 and 2024 and the text "07/03/2024". The buffer starts as
    // ten slashes, so only the digits have to be written.
    const int partes[3][2] = {{f.month(), 2}, {f.day(), 2}, {f.year(), 4}};
    QString t(10, QLatin1Char('/'));
    qsizetype i = 0;
    for (const auto& [valor, cifras] : partes) {
        // Digits go in from the right, which pads with zeros by itself: month 7 writes '7' and
        // then '0' before it.
        for (int k = cifras - 1, v = valor; k >= 0; --k, v /= 10)
            t[i + k] = QLatin1Char(static_cast<char>('0' + v % 10));
        // Steps over the slash as well, so the parts start at 0, 3 and 6.
        i += cifras + 1;
    }
    return t;
}

// Whether the text has the length of a written zero date (8 or 10 characters without the
// blanks around): the full comparison is made only then.
bool puede_ser_fecha_cero(const QString& texto)
{
    const qsizetype n = QStringView(texto).trimmed().size();
    return n == 8 || n == 10;
}

// The text in the cell; a text that reads as a date is kept as MM/dd/yyyy with the date
// marked, so that it is written as a date. The zero date ("no date") leaves the cell empty.
void pongo_texto(TCelda* c, const QString& texto, bool leo_fechas)
{
    if (leo_fechas) {
        if (puede_ser_fecha_cero(texto) && es_texto_fecha_cero(texto)) {
            c->Contenido.clear();
            return;
        }
        const QDate f = leo_fecha_lista(texto);
        if (f.isValid()) {
            // The text is rewritten month first, whatever order the listing used, and Fecha is set
            // with it so that the two agree.
            c->Contenido = mes_dia_anio(f);
            c->Fecha = f;
            return;
        }
    }
    c->Contenido = texto;
}

// Appends without looking for a cell already at that place, so filling the same place twice leaves
// two cells there. The collection keeps ownership of the returned cell.
TCelda* agrego(TCeldas& celdas, int linea, int columna)
{
    TCelda* c = celdas.Add();
    c->Hoja = 0;
    c->Linea = linea;
    c->Columna = columna;
    return c;
}

void titulo_de_columna(TCelda* c, const QString& texto)
{
    c->Contenido = texto;
    c->TextoNegrita = true;
    c->TextoColor = kNavy;
    c->Color = kSilver;
}

}  // namespace

QString clave_programa_planilla(const QString& entrada)
{
    // Only the first "=" separates: "0=Microsoft Excel" gives the key "0". An entry without one is
    // taken as all key, and nombre_programa_planilla then gives an empty name.
    const qsizetype igual = entrada.indexOf(QLatin1Char('='));
    return igual < 0 ? entrada : entrada.left(igual);
}

QString nombre_programa_planilla(const QString& entrada)
{
    const qsizetype igual = entrada.indexOf(QLatin1Char('='));
    return igual < 0 ? QString() : entrada.mid(igual + 1);
}

// ---- TCelda ----

void TCelda::inicializo()
{
    Hoja = 0;
    Columna = 0;
    Linea = 0;
    Color = 0;
    Contenido.clear();
    TextoTamano = 0;
    TextoNegrita = false;
    TextoColor = 0;
    Formula.clear();
    BordeColor = 0;
    BordeAncho = 0;
    BordeArriba = false;
    BordeAbajo = false;
    BordeDerecha = false;
    BordeIzquierda = false;
    AnchoColumna = 0;
    AltoFila = 0;
    Fecha = QDate();
}

void TCelda::TodosLosBordes()
{
    // Overwrites BordeAncho too, so another width has to be set after this call. BordeColor is
    // left as it was.
    BordeArriba = true;
    BordeAbajo = true;
    BordeDerecha = true;
    BordeIzquierda = true;
    BordeAncho = 2;
}

QString TCelda::Color2Hex(int Color)
{
    int rgb = rgb_de_color_windows(Color);
    // A value that names no colour still has to yield six digits, so its low and third bytes are
    // swapped as they stand and the high byte is dropped.
    if (rgb < 0) {
        const quint32 v = static_cast<quint32>(Color);
        rgb = static_cast<int>(((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu));
    }
    // Padded to six digits: navy is 0x000080 as RGB and must read "000080", not "80".
    return QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

// ---- TCeldas ----

TCeldas::TCeldas()
{
    // The stored text must equal a key of kProgramasPlanilla exactly; anything else leads to
    // Detector, which may ask the user. Creating a TCeldas can therefore open a dialog and wait
    // for an answer.
    QString tipo = leo_registro_cfg(kSeccionPlanilla, kValorTipo);
    if (tipo.isEmpty())
        tipo = QString::number(leo_registro_entero(kValorTipoPlanilla));
    for (const QString& entrada : kProgramasPlanilla) {
        if (clave_programa_planilla(entrada) == tipo) {
            Tipo = tipo.toInt();
            return;
        }
    }
    Detector();
}

TCeldas::~TCeldas() = default;

TCelda* TCeldas::Add()
{
    // Cells are made a block at a time (a listing makes tens of thousands): one allocation per
    // block instead of one per few cells. A new cell is already cleared.
    if (m_libres == 0) {
        // Blocks grow with the collection: 16, 16, 32, 64, 128, then 256 cells each. A full block
        // is never enlarged or moved, so pointers handed out earlier stay valid while more cells
        // are added.
        m_tamano_bloque = std::clamp<size_t>(m_celdas.size(), 16, 256);
        m_bloques.push_back(std::make_unique<TCelda[]>(m_tamano_bloque));
        m_libres = m_tamano_bloque;
    }
    // Free cells are at the end of the last block: with 16 in the block and 13 free, the next one
    // is at index 3.
    TCelda* c = &m_bloques.back()[m_tamano_bloque - m_libres];
    --m_libres;
    m_celdas.push_back(c);
    return c;
}

TCelda* TCeldas::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return m_celdas[static_cast<size_t>(Index)];
}

void TCeldas::SetItem(int Index, const TCelda& Value)
{
    // Copies into the existing cell, so pointers to it stay good. An index out of range is ignored
    // without notice.
    if (TCelda* c = GetItem(Index))
        *c = Value;
}

TCelda* TCeldas::get_celdaXColumnaFila(int col, int fil) const
{
    // A linear search in the order of adding: with two cells at one place the earlier one is
    // found. Hoja is not compared, so cells of different sheets are not told apart.
    for (TCelda* c : m_celdas)
        if (c->Columna == col && c->Linea == fil)
            return c;
    return nullptr;
}

TCelda* TCeldas::CeldaXColumnaFila(int Columna, int Fila)
{
    if (TCelda* c = get_celdaXColumnaFila(Columna, Fila))
        return c;
    TCelda* c = Add();
    c->Columna = Columna;
    c->Linea = Fila;
    return c;
}

void TCeldas::CargoXListView(const DatosListView& Lista)
{
    const int columnas = static_cast<int>(Lista.columnas.size());
    // The captions fix the number of columns: further sub-items of an item are dropped, and
    // value(c) gives an empty text for a missing one.
    for (int c = 0; c < columnas; ++c)
        agrego(*this, 0, c)->Contenido = Lista.columnas[c];
    for (size_t r = 0; r < Lista.items.size(); ++r) {
        const QStringList& item = Lista.items[r];
        // The first column (c == 0) is kept as written, even when it looks like a date.
        for (int c = 0; c < columnas; ++c)
            pongo_texto(agrego(*this, static_cast<int>(r) + 1, c), item.value(c), c > 0);
    }
}

void TCeldas::CargoXListViewEx(const DatosListView& Lista, int primerFila, int primeraColumna)
{
    const int columnas = static_cast<int>(Lista.columnas.size());
    for (int c = 0; c < columnas; ++c)
        agrego(*this, primerFila, primeraColumna + c)->Contenido = Lista.columnas[c];
    for (size_t r = 0; r < Lista.items.size(); ++r) {
        const QStringList& item = Lista.items[r];
        for (int c = 0; c < columnas; ++c) {
            const QString texto = item.value(c);
            // Here the first column can become a date too, but only a text containing "/" is
            // tried. Captions take primerFila, so item 0 lands on primerFila + 1.
            pongo_texto(agrego(*this, primerFila + static_cast<int>(r) + 1, primeraColumna + c), texto,
                        texto.contains(QLatin1Char('/')));
        }
    }
}

void TCeldas::formatoPorColumna(int Columna, const QString& formato)
{
    // Reaches only cells that exist already, so call it after loading. Row 0 is skipped because
    // CargoXListView puts the captions there.
    for (TCelda* c : m_celdas)
        if (c->Columna == Columna && c->Linea != 0)
            c->formato = formato;
}

void TCeldas::Detector()
{
    const ProgramasInstalados hay = entorno_planilla().detecto();
    if (hay.programa_xlsx && !hay.calc) {
        Tipo = 0;
    } else if (!hay.programa_xlsx && hay.calc) {
        Tipo = 1;
    } else if (hay.programa_xlsx && hay.calc) {
        // The answer is used directly as Tipo. A negative one, like finding neither program,
        // leaves Tipo unchanged.
        const int elegido = entorno_planilla().elijo(kProgramasPlanilla);
        if (elegido >= 0)
            Tipo = elegido;
    }
}

bool TCeldas::MuestroPlanilla()
{
    switch (Tipo) {
    case 0:
        return CreoPlanillaXLS();
    case 1:
        return CreoPlanillaOO();
    // Any other Tipo fails without a message to the user.
    default:
        return false;
    }
}

bool TCeldas::CreoPlanillaXLS()
{
    return creo_y_abro(0);
}

bool TCeldas::CreoPlanillaOO()
{
    return creo_y_abro(1);
}

bool TCeldas::creo_y_abro(int programa)
{
    // The name comes back already taken by an empty file, which the writer then fills. Both
    // programs get the same .xlsx; `programa` matters only for opening and for the message.
    const QString archivo = nuevo_archivo_planilla();
    if (archivo.isEmpty()) {
        muestro_mensaje_error(QStringLiteral("No se pudo crear la planilla en la carpeta ")
                              + QDir::toNativeSeparators(carpeta_planillas())
                              + QStringLiteral(". Verifique que la carpeta exista y que tenga permiso para escribir en ella."));
        return false;
    }
    QString error;
    if (!escribo_planilla_xlsx(*this, archivo, &error)) {
        // Otherwise the empty file that reserved the name could stay behind.
        QFile::remove(archivo);
        muestro_mensaje_error(QStringLiteral("No se pudo crear la planilla ") + QDir::toNativeSeparators(archivo)
                              + QStringLiteral(". ") + error);
        return false;
    }
    // Set before opening, because the workbook is complete and is kept even when no program
    // starts.
    m_ultimo_archivo = archivo;
    if (!entorno_planilla().abro(programa, archivo, &error)) {
        const QString programa_texto = programa == 1
            ? QStringLiteral("LibreOffice Calc")
            : QStringLiteral("el programa predeterminado para archivos .xlsx");
        // The failure is an error; where the file was kept is a notice of its own.
        muestro_mensaje_error(QStringLiteral("No se pudo abrir la planilla con ") + programa_texto
                              + (error.isEmpty() ? QString() : QStringLiteral(" (") + error + QStringLiteral(")"))
                              + QStringLiteral("."));
        muestro_informacion(QStringLiteral("La planilla quedó guardada en ") + QDir::toNativeSeparators(archivo)
                            + QStringLiteral("."));
        return false;
    }
    return true;
}

bool TCeldas::GuardoPlanillaEnCarpeta(const QString& rutaCarpeta, const QString& nombreArchivo)
{
    // Cleaning the name first keeps its separators from leading to another folder: "Informe 1/2"
    // becomes "Informe 1_2.xlsx".
    const QString destino = QDir(rutaCarpeta).filePath(limpio_nombre_archivo(nombreArchivo) + QStringLiteral(".xlsx"));
    const QString mensaje = QStringLiteral("No se pudo guardar la planilla en ") + QDir::toNativeSeparators(destino)
        + QStringLiteral(". Verifique que la carpeta exista y que tenga permiso para escribir en ella.");

    // Written whole elsewhere first, then put in place in one step: a failure leaves a file
    // of that name as it was.
    QTemporaryDir temporal;
    if (!temporal.isValid()) {
        muestro_mensaje_error(QStringLiteral("No se pudo crear la planilla en la carpeta temporal ")
                              + QDir::toNativeSeparators(QDir::tempPath()) + QStringLiteral("."));
        return false;
    }
    // The draft disappears with `temporal` when the method returns, so it has to be read and
    // written to its destination before that.
    const QString borrador = temporal.filePath(QStringLiteral("planilla.xlsx"));
    QString error;
    if (!escribo_planilla_xlsx(*this, borrador, &error)) {
        muestro_mensaje_error(QStringLiteral("No se pudo crear la planilla. ") + error);
        return false;
    }
    QFile origen(borrador);
    if (!origen.open(QIODevice::ReadOnly)) {
        // The technical reason goes to the log; the user gets the general text prepared above.
        qCWarning(lcPlanilla) << "no se pudo leer" << borrador << origen.errorString();
        muestro_mensaje_error(mensaje);
        return false;
    }
    // Through the folder opened without another account's links, never through a link at the name.
    if (const QString error_escritura = escribo_archivo_pedido(destino, origen.readAll()); !error_escritura.isEmpty()) {
        qCWarning(lcPlanilla).noquote() << error_escritura;
        muestro_mensaje_error(mensaje);
        return false;
    }
    return true;
}

// ---- Listing fillers ----

void lleno_planilla_con_titulo(TCeldas& celdas, const DatosListView& lista, const QStringList* lineas,
                               const QString& titulo)
{
    TCelda* c = agrego(celdas, 0, 0);
    c->Contenido = titulo;
    c->TextoNegrita = true;
    // This cell has no text; it only carries the bold format of the empty row.
    agrego(celdas, 1, 0)->TextoNegrita = true;

    int fila = 2;
    if (lineas) {
        for (const QString& linea : *lineas) {
            c = agrego(celdas, fila++, 0);
            c->Contenido = linea;
            c->TextoNegrita = true;
        }
    }
    // With two header lines they take rows 2 and 3, row 4 stays empty, the captions go to row 5
    // and the items start at 6. Without lines the captions are in row 3.
    ++fila;   // one empty row before the captions

    const int columnas = static_cast<int>(lista.columnas.size());
    for (int col = 0; col < columnas; ++col)
        titulo_de_columna(agrego(celdas, fila, col), lista.columnas[col]);
    ++fila;

    for (const QStringList& item : lista.items) {
        for (int col = 0; col < columnas; ++col) {
            // A missing sub-item is a single blank.
            const QString texto = col == 0 ? item.value(0) : (col < item.size() ? item[col] : QStringLiteral(" "));
            c = agrego(celdas, fila, col);
            pongo_texto(c, texto, true);
            if (!c->Fecha.isValid()) {
                double v = 0;
                // "3000000000" and "0012" both become text cells. The test on the first character
                // also catches "0" and "0,50", so those are not numbers in this layout.
                if ((leo_numero_lista(texto, &v) && v > kMayorEntero) || texto.startsWith(QLatin1Char('0')))
                    c->formato = QStringLiteral("@");
            }
        }
        ++fila;
    }
}

void lleno_planilla(TCeldas& celdas, const DatosListView& lista)
{
    const int columnas = static_cast<int>(lista.columnas.size());
    for (int col = 0; col < columnas; ++col)
        titulo_de_columna(agrego(celdas, 0, col), lista.columnas[col]);
    for (size_t r = 0; r < lista.items.size(); ++r) {
        const QStringList& item = lista.items[r];
        for (int col = 0; col < columnas; ++col) {
            const QString& texto = col < item.size() ? item[col] : kVacio;
            TCelda* c = agrego(celdas, static_cast<int>(r) + 1, col);
            pongo_texto(c, texto, true);
            // A date cell must not receive one of the number formats chosen below.
            if (c->Fecha.isValid())
                continue;
            double v = 0;
            // A long identifier stays text: a spreadsheet number keeps 15 digits only.
            if (leo_numero_lista(texto, &v) && v > kMayorEntero)
                c->formato = numero_demasiado_largo(texto) ? QStringLiteral("@") : QStringLiteral("0");
        }
    }
}

bool muestro_listview_en_planilla_con_titulo(const DatosListView& lista, const QStringList* lineas,
                                             const QString& titulo, int programa)
{
    TCeldas celdas;
    // The constructor has already made its own choice by now, so `programa` replaces it for this
    // workbook only and is not stored in the settings.
    if (programa >= 0)
        celdas.Tipo = programa;
    lleno_planilla_con_titulo(celdas, lista, lineas, titulo);
    return celdas.MuestroPlanilla();
}

bool muestro_listview_en_planilla(const DatosListView& lista)
{
    TCeldas celdas;
    lleno_planilla(celdas, lista);
    return celdas.MuestroPlanilla();
}

}  // namespace dravolt
