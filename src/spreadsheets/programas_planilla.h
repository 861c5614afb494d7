#pragma once
// The spreadsheet programs of this computer: which are installed, which one the user wants
// when both are, and how a written spreadsheet file is opened. Program 0 is the desktop's
// default program for .xlsx files, program 1 LibreOffice Calc.
//
// Each of the three steps is replaceable (EntornoPlanilla): the forms install the dialog that
// asks and the desktop's opener; tests install recorders, so that no test starts a real
// spreadsheet program.

#include <QString>
#include <QStringList>

#include <functional>

namespace dravolt {

// The MIME type of .xlsx files.
inline constexpr const char* MIME_XLSX = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

struct ProgramasInstalados {
    bool programa_xlsx = false;   // some program opens .xlsx files (program 0)
    bool calc = false;            // LibreOffice Calc (program 1)
};

struct EntornoPlanilla {
    // Which programs are installed.
    std::function<ProgramasInstalados()> detecto;
    // With both installed: the key of the program the user chose from `programas` (entries of
    // kProgramasPlanilla), or -1 when none was chosen.
    std::function<int(const QStringList& programas)> elijo;
    // Opens the file in program `tipo`; false, with the reason in `error`, when it could not be
    // started.
    std::function<bool(int tipo, const QString& archivo, QString* error)> abro;
};

// The steps in use. By default: detecto_programas, no choice (-1), and abro_planilla_con_programa.
const EntornoPlanilla& entorno_planilla();
// Replaces the steps that are set in `entorno` (an empty function keeps the one in use) and
// returns the whole previous set, to be put back with instalo_entorno_planilla.
EntornoPlanilla instalo_entorno_planilla(const EntornoPlanilla& entorno);
// Back to the defaults.
void restauro_entorno_planilla();

// ---- Detection on this platform ----

// The desktop entry of the default program for .xlsx (xdg-mime query default); empty when
// there is none or xdg-mime is missing or does not answer within a few seconds.
QString programa_xlsx_predeterminado();
// True when the desktop is known to have no default program for files of that type
// ("application/pdf"): xdg-mime answered and named none. When xdg-mime is missing or silent
// nothing is known, and the answer is false.
bool sin_programa_para(const QString& tipo_mime);
// The full path of LibreOffice's launcher on the PATH ("soffice", else "libreoffice"); empty
// when neither is found.
QString ejecutable_calc();
ProgramasInstalados detecto_programas();

// ---- Opening ----

// LibreOffice Calc started detached with an argument list (never through a shell):
// <launcher> --calc <archivo>.
bool abro_con_calc(const QString& archivo, QString* error);
// Program 1 through abro_con_calc; program 0 with xdg-open (the forms install the desktop
// services' opener instead); any other program fails.
bool abro_planilla_con_programa(int tipo, const QString& archivo, QString* error);

// ---- Files ----

// The program's own folder of opened spreadsheets under the data folder (created private):
// the files outlive the run, as the spreadsheet program keeps them open by path.
QString carpeta_planillas();
// A new file there named Planilla-<yyyyMMdd-hhmmss>.xlsx by the program's clock (with "-2",
// "-3" ... when taken), created empty so that no other spreadsheet takes the name. Empty when
// the folder or the file cannot be made.
QString nuevo_archivo_planilla();
// A file name made from data that stays inside its folder: path separators, control
// characters and the characters Windows forbids in names become "_", leading dots and
// trailing blanks and dots are dropped, at most 200 characters; "Planilla" when nothing is left.
QString limpio_nombre_archivo(const QString& nombre);

}  // namespace dravolt
