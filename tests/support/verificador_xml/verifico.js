// Second verifier of the tests: checks the enveloped signature that is the last child of the
// document element with xml-crypto, against the certificate given (PEM). Prints "VALIDA" and
// ends 0 when it holds; prints the reason and ends 1 otherwise; ends 2 on a usage error.
//   node verifico.js <document.xml> <certificate.pem>
"use strict";
const fs = require("fs");
const { SignedXml } = require("xml-crypto");
const { DOMParser } = require("@xmldom/xmldom");

if (process.argv.length !== 4) {
  console.error("uso: node verifico.js <documento.xml> <certificado.pem>");
  process.exit(2);
}
const xml = fs.readFileSync(process.argv[2], "utf8");
const cert = fs.readFileSync(process.argv[3], "latin1");
try {
  const doc = new DOMParser().parseFromString(xml, "text/xml");
  const raiz = doc.documentElement;
  let firma = null;
  for (let n = raiz.lastChild; n; n = n.previousSibling) {
    if (n.nodeType === 1) { firma = n; break; }
  }
  if (!firma || firma.localName !== "Signature" ||
      firma.namespaceURI !== "http://www.w3.org/2000/09/xmldsig#") {
    console.log("SIN FIRMA");
    process.exit(1);
  }
  const sig = new SignedXml({ publicCert: cert });
  sig.loadSignature(firma);
  if (sig.checkSignature(xml)) {
    console.log("VALIDA");
    process.exit(0);
  }
  console.log("INVALIDA");
  process.exit(1);
} catch (e) {
  console.log("INVALIDA: " + e.message);
  process.exit(1);
}
