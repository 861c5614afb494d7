#pragma once
// The numbered upgrade steps of the main database, 16 to 80, and the shared work they call.
// Each step runs on the start-up form's three query objects (created on the main connection
// when a caller has not created them yet); the runner wraps every step together with the store
// of its level in one transaction, so a step that fails half-way leaves nothing behind and runs
// again whole at the next start. Statements that a step lets fail run under savepoints.

namespace dravolt {

class Tt;

// --- Field-assembly rules (TR600017) ---------------------------------------------------------

// Copies the look-up and format columns of the reference database's default rules into every
// rule of the main database with the same field number, document kind and data item.
void copio_referencias_reglas(Tt& t);

void actualizacion_17(Tt& t);   // creates TR600017 and loads it from the previous version's rules
void actualizacion_24(Tt& t);   // makes sure TR600017 exists, then refreshes its look-ups
void actualizacion_26(Tt& t);   // route lines and commercial invoice
void actualizacion_27(Tt& t);   // semi-trailer marks of manifest field 15
void actualizacion_28(Tt& t);   // transit condition of manifest field 3
void actualizacion_29(Tt& t);   // destination country in manifest field 8
void actualizacion_31(Tt& t);   // commercial invoice in waybill field 17
void actualizacion_33(Tt& t);   // destination country in waybill field 8
void actualizacion_34(Tt& t);   // waybill field 18 rebuilt
void actualizacion_35(Tt& t);   // waybill field 22 rebuilt
void actualizacion_39(Tt& t);   // destination border in waybill field 18

// --- Columns of the document tables and repairs ----------------------------------------------

void actualizacion_16(Tt& t);
void actualizacion_18(Tt& t);   // removes duplicate waybills
void actualizacion_19(Tt& t);
void actualizacion_20(Tt& t);
void actualizacion_21(Tt& t);
void actualizacion_22(Tt& t);   // image numbers of the manifest-waybill rows
void actualizacion_23(Tt& t);
void actualizacion_36(Tt& t);
void actualizacion_37(Tt& t);
void actualizacion_38(Tt& t);
void actualizacion_40(Tt& t);
void actualizacion_41(Tt& t);

// --- Print layouts of the previous version ---------------------------------------------------

void actualizacion_25(Tt& t);   // page layouts turned into print templates, transit mark 3B

// --- Print rules -----------------------------------------------------------------------------

void actualizacion_42(Tt& t);   // the previous version's default rules and the new fields
void actualizacion_43(Tt& t);
void actualizacion_44(Tt& t);
void actualizacion_46(Tt& t);

// --- Print templates and copy legends --------------------------------------------------------

void actualizacion_50(Tt& t);
void actualizacion_51(Tt& t);
void actualizacion_52(Tt& t);
void actualizacion_66(Tt& t);   // works on the customs reference database
void actualizacion_68(Tt& t);
void actualizacion_77(Tt& t);

// --- Manifest and waybill tables -------------------------------------------------------------

void actualizacion_47(Tt& t);
void actualizacion_48(Tt& t);
void actualizacion_49(Tt& t);
void actualizacion_53(Tt& t);
void actualizacion_54(Tt& t);
void actualizacion_55(Tt& t);
void actualizacion_56(Tt& t);
void actualizacion_59(Tt& t);
void actualizacion_62(Tt& t);
void actualizacion_63(Tt& t);
void actualizacion_64(Tt& t);   // images of the manifests' waybills moved into TR600128
void actualizacion_65(Tt& t);
void actualizacion_71(Tt& t);
void actualizacion_72(Tt& t);
void actualizacion_73(Tt& t);
void actualizacion_74(Tt& t);
void actualizacion_76(Tt& t);
void actualizacion_79(Tt& t);

// --- Parties, customs offices and configuration ----------------------------------------------

void actualizacion_45(Tt& t);
void actualizacion_57(Tt& t);
void actualizacion_58(Tt& t);
void actualizacion_60(Tt& t);
void actualizacion_61(Tt& t);
void actualizacion_67(Tt& t);
void actualizacion_69(Tt& t);   // waybill customers take the codes of the invoicing customers
void actualizacion_70(Tt& t);
void actualizacion_75(Tt& t);   // own customs office names widened to 250 characters
void actualizacion_78(Tt& t);
void actualizacion_80(Tt& t);

}  // namespace dravolt
