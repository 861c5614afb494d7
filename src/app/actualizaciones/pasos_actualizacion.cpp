/*
 * Finds the function that does the work of an upgrade step from the step's number. The table
 * covers 16 to 80 without a gap, and two of those entries do nothing, so that their numbers can be
 * run like the others. The lookup does not run anything: it hands back a pointer to the entry, and
 * running the steps in order is left to the caller.
 */
#include "app/actualizaciones/pasos_actualizacion.h"

#include "app/actualizaciones/actualizaciones.h"

#include <map>

namespace dravolt {

namespace {

const std::map<int, PasoActualizacion>& pasos()
{
    // Built on the first call and kept until the program ends, which is what lets
    // doy_paso_actualizacion hand out pointers into it. A new step needs its own entry here.
    static const std::map<int, PasoActualizacion> tabla = {
        {16, &actualizacion_16},
        {17, &actualizacion_17},
        {18, &actualizacion_18},
        {19, &actualizacion_19},
        {20, &actualizacion_20},
        {21, &actualizacion_21},
        {22, &actualizacion_22},
        {23, &actualizacion_23},
        {24, &actualizacion_24},
        {25, &actualizacion_25},
        {26, &actualizacion_26},
        {27, &actualizacion_27},
        {28, &actualizacion_28},
        {29, &actualizacion_29},
        // Steps with no work of their own: running them only stores their number.
        {30, [](Tt&) {}},
        {31, &actualizacion_31},
        {32, [](Tt&) {}},
        {33, &actualizacion_33},
        {34, &actualizacion_34},
        {35, &actualizacion_35},
        {36, &actualizacion_36},
        {37, &actualizacion_37},
        {38, &actualizacion_38},
        {39, &actualizacion_39},
        {40, &actualizacion_40},
        {41, &actualizacion_41},
        {42, &actualizacion_42},
        {43, &actualizacion_43},
        {44, &actualizacion_44},
        {45, &actualizacion_45},
        {46, &actualizacion_46},
        {47, &actualizacion_47},
        {48, &actualizacion_48},
        {49, &actualizacion_49},
        {50, &actualizacion_50},
        {51, &actualizacion_51},
        {52, &actualizacion_52},
        {53, &actualizacion_53},
        {54, &actualizacion_54},
        {55, &actualizacion_55},
        {56, &actualizacion_56},
        {57, &actualizacion_57},
        {58, &actualizacion_58},
        {59, &actualizacion_59},
        {60, &actualizacion_60},
        {61, &actualizacion_61},
        {62, &actualizacion_62},
        {63, &actualizacion_63},
        {64, &actualizacion_64},
        {65, &actualizacion_65},
        {66, &actualizacion_66},
        {67, &actualizacion_67},
        {68, &actualizacion_68},
        {69, &actualizacion_69},
        {70, &actualizacion_70},
        {71, &actualizacion_71},
        {72, &actualizacion_72},
        {73, &actualizacion_73},
        {74, &actualizacion_74},
        {75, &actualizacion_75},
        {76, &actualizacion_76},
        {77, &actualizacion_77},
        {78, &actualizacion_78},
        {79, &actualizacion_79},
        {80, &actualizacion_80},
    };
    return tabla;
}

}  // namespace

// A number outside the table, such as 15 or 81, gives a null pointer, so the caller must check
// before calling through it. The pointer belongs to the table and must not be deleted.
const PasoActualizacion* doy_paso_actualizacion(int nro)
{
    const auto& t = pasos();
    const auto it = t.find(nro);
    return it == t.end() ? nullptr : &it->second;
}

}  // namespace dravolt
