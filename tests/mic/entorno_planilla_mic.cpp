// The spreadsheet test environment and the .xlsx reader of the spreadsheet tests, built into
// this test program too, so that the manifest listings' spreadsheet output starts no program
// and its file can be read back.
#include "office/entorno_prueba.cpp"
#include "office/lector_xlsx.cpp"
