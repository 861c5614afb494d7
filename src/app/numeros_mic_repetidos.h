#pragma once
// The start-up warning about manifest numbers stored twice, given after the global objects are
// created and after a copy of the previous version's data.

namespace dravolt {

// Manifests stored with one number twice for a company (data kept from before each number was
// held by one check, or copied from the previous version) are all kept; the clerk is told which,
// with an information message, at every start until they are resolved, and the start goes on.
void aviso_numeros_mic_repetidos();

}  // namespace dravolt
