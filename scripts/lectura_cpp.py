"""Reads C and C++ sources as the compiler's preprocessor does, for scripts/capas and scripts/globales.

What a line says is what the compiler reads of it: a UTF-8 byte-order mark opening the file is
dropped, a lone carriage return ends a line as a line feed does, the blanks around a directive's
"#" may be form feeds and vertical tabs as well as spaces and tabs, lines continued with a
backslash are joined (a // comment ending in a backslash swallows the next line; blanks may stand
between the backslash and the line's end), comments become one space (a /* */
comment may carry a directive on to the next line), string, character and raw literals are whole
tokens, and macros written under src/ are expanded, the # and ## operators included. Every branch
of a conditional is read, as any of them may be compiled: a macro defined inside a conditional adds
a meaning to the ones it had, and a computed include or a use is tried with each.

Macros that come from outside src/ (system and library headers, the compiler, the command line)
are not known here: a computed include through one of them is reported as unresolved.
"""
import os
import re

EXTENSIONES = (".h", ".hh", ".hpp", ".hxx", ".h++", ".c", ".cc", ".cpp", ".cxx", ".c++",
               ".inc", ".ipp", ".tcc", ".inl")

# One scan over the joined text: comments, literals (with their prefixes) and, in long runs, the
# rest: numbers (a digit separator is no quote) and names not followed by a quote.
_ESCANER = re.compile(r"""
  (?P<com>//[^\n]*|/\*.*?(?:\*/|\Z))
| (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^ ()\\\t\n]{0,16})\(.*?\)(?P=delim)")
| (?P<lit>(?:u8|[uUL])?(?:"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'))
| (?P<otro>(?:[^/"'\w]++|/(?![/*])|\d(?:[eEpP][+-]|'\w|[\w.])*+|\w++(?!["']))++)
| (?P<pal>\w+)
""", re.S | re.X)

# Preprocessing tokens of one logical line (comments are already out).
_TOKEN = re.compile(r"""
  (?P<esp>[ \t\f\v\r]+)
| (?P<lit>(?:u8|[uUL])?R"(?P<delim>[^ ()\\\t\n]{0,16})\(.*?\)(?P=delim)"
         |(?:u8|[uUL])?(?:"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'))
| (?P<num>\.?\d(?:[eEpP][+-]|'\w|[\w.])*)
| (?P<id>[^\W\d]\w*)
| (?P<punt>%:%:|\#\#|%:|\.\.\.|<<=|>>=|->\*|<=>|::|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||[-+*/%&|^!=<>]=|\.\*|.)
""", re.S | re.X)

_LITERAL = re.compile(r"""(?P<num>\d(?:[eEpP][+-]|'\w|[\w.])*+)|\w++
    |(?P<lit>(?:u8|[uUL])?(?:"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'))""", re.X)


def sin_literales(linea):
    """A comment-free line with its string and character literals blanked ("" and '')."""
    if '"' not in linea and "'" not in linea:
        return linea
    return _LITERAL.sub(lambda m: m.group()[-1] * 2 if m.lastgroup == "lit" else m.group(), linea)


# The blanks the compiler allows on a directive's line outside comments.
BLANCOS = " \t\f\v"
DIRECTIVA = re.compile(rf"^[{BLANCOS}]*(?:#|%:)[{BLANCOS}]*(\w*)(.*)$", re.S)


class Token:
    __slots__ = ("texto", "clase", "espacio", "oculto", "nuevo")

    def __init__(self, texto, clase, espacio=False, oculto=frozenset(), nuevo=False):
        self.texto, self.clase, self.espacio, self.oculto, self.nuevo = texto, clase, espacio, oculto, nuevo

    def copia(self, **cambios):
        t = Token(self.texto, self.clase, self.espacio, self.oculto, self.nuevo)
        for k, v in cambios.items():
            setattr(t, k, v)
        return t


def tokens(texto):
    r = []
    espacio = False
    for m in _TOKEN.finditer(texto):
        clase = m.lastgroup if m.lastgroup != "delim" else "lit"
        if clase == "esp":
            espacio = True
            continue
        t = m.group()
        if t == "%:":
            t = "#"
        elif t == "%:%:":
            t = "##"
        r.append(Token(t, clase, espacio))
        espacio = False
    return r


def lineas_logicas(texto):
    """The logical lines of a source: (number of its first physical line, text without comments)."""
    # A carriage return ends a line, alone or before a line feed.
    texto = texto.replace("\r\n", "\n").replace("\r", "\n")
    # Lines continued with a backslash (spaces after it are allowed, as the compiler does).
    fisicas = texto.split("\n")
    unidas, origen = [], []
    actual, inicio = [], None
    for n, linea in enumerate(fisicas, 1):
        if inicio is None:
            inicio = n
        sin = linea.rstrip(BLANCOS)
        if sin.endswith("\\"):
            actual.append(sin[:-1])
            continue
        actual.append(linea)
        unidas.append("".join(actual))
        origen.append(inicio)
        actual, inicio = [], None
    if actual:
        unidas.append("".join(actual))
        origen.append(inicio)
    junto = "\n".join(unidas)
    # Comments become one space; a comment that spans lines joins them (its newlines are counted
    # so that each line keeps the number it starts on).
    trozos = []
    saltos = []          # (output line the comment is on, joined lines it swallowed)
    linea_salida = 0
    pos = 0
    for m in _ESCANER.finditer(junto):
        clase = m.lastgroup
        if clase in ("com", "raw"):
            antes = junto[pos:m.start()]
            trozos.append(antes)
            # A comment is one space; a raw literal's lines are no directives, only its text.
            trozos.append(" " if clase == "com" else '""')
            linea_salida += antes.count("\n")
            k = m.group().count("\n")
            if k:
                saltos.append((linea_salida, k))
            pos = m.end()
    trozos.append(junto[pos:])
    partes = "".join(trozos).split("\n")
    numeros = []
    desplazo = 0
    s = 0
    for j in range(len(partes)):
        numeros.append(origen[j + desplazo] if j + desplazo < len(origen) else origen[-1])
        while s < len(saltos) and saltos[s][0] == j:
            desplazo += saltos[s][1]
            s += 1
    return list(zip(numeros, partes))


class Macro:
    __slots__ = ("nombre", "parametros", "cuerpo", "variadica")

    def __init__(self, nombre, parametros, cuerpo, variadica):
        self.nombre, self.parametros, self.cuerpo, self.variadica = nombre, parametros, cuerpo, variadica

    def firma(self):
        return (tuple(self.parametros) if self.parametros is not None else None,
                tuple(t.texto for t in self.cuerpo), self.variadica)


def macro_de(resto):
    """The macro a #define's text defines, or None when it is not well formed."""
    m = re.match(rf"[{BLANCOS}]*([^\W\d]\w*)", resto)
    if not m:
        return None
    nombre = m.group(1)
    resto = resto[m.end():]
    parametros = None
    variadica = False
    if resto.startswith("("):
        cierre = resto.find(")")
        if cierre < 0:
            return None
        parametros = [p.strip() for p in resto[1:cierre].split(",") if p.strip()]
        if parametros and parametros[-1].endswith("..."):
            variadica = True
            p = parametros[-1][:-3].strip()
            parametros[-1] = p or "__VA_ARGS__"
        resto = resto[cierre + 1:]
    return Macro(nombre, parametros, tokens(resto), variadica)


class Tabla:
    """The macros known at a point of a file: each name with every meaning it may have there."""

    def __init__(self):
        self.significados = {}

    def defino(self, macro, condicional):
        lista = self.significados.get(macro.nombre, []) if condicional else []
        if all(m is None or m.firma() != macro.firma() for m in lista):
            lista = lista + [macro]
        self.significados[macro.nombre] = lista

    def borro(self, nombre, condicional):
        if not condicional:
            self.significados.pop(nombre, None)
        elif nombre in self.significados and None not in self.significados[nombre]:
            self.significados[nombre] = self.significados[nombre] + [None]

    def vacia(self):
        return not self.significados


class _Expansor:
    """Expands a token list with one meaning chosen for each macro name (the last one unless told)."""

    def __init__(self, tabla, eleccion):
        self.tabla, self.eleccion, self.consultadas = tabla, eleccion, {}

    def macro(self, nombre):
        lista = self.tabla.significados.get(nombre)
        if not lista:
            return None
        if len(lista) > 1:
            self.consultadas[nombre] = len(lista)
        return lista[self.eleccion.get(nombre, len(lista) - 1)]

    def expando(self, entrada, limite=20000):
        pendientes = list(entrada)
        salida = []
        pendientes.reverse()
        while pendientes:
            limite -= 1
            if limite < 0:
                raise RecursionError("expansión sin fin")
            t = pendientes.pop()
            m = self.macro(t.texto) if t.clase == "id" and t.texto not in t.oculto else None
            if m is None:
                salida.append(t)
                continue
            if m.parametros is None:
                nuevos = self.sustituyo(m, {}, t.oculto | {m.nombre})
            else:
                if not pendientes or pendientes[-1].texto != "(":
                    salida.append(t)
                    continue
                argumentos, cierre = self.argumentos(pendientes, m)
                if argumentos is None:
                    salida.append(t)
                    continue
                nuevos = self.sustituyo(m, argumentos, (t.oculto & cierre.oculto) | {m.nombre})
            if nuevos:
                nuevos[0] = nuevos[0].copia(espacio=t.espacio)
            pendientes.extend(reversed(nuevos))
        return salida

    @staticmethod
    def argumentos(pendientes, m):
        """The arguments of a function-like macro's call and its closing parenthesis."""
        pendientes.pop()                     # "("
        argumentos, actual, nivel = [], [], 0
        while pendientes:
            t = pendientes.pop()
            if t.texto == ")" and nivel == 0:
                argumentos.append(actual)
                if argumentos == [[]] and not m.parametros:
                    argumentos = []
                n = len(m.parametros)
                if m.variadica and len(argumentos) > n:
                    resto = argumentos[n - 1:]
                    juntos = resto[0]
                    for otro in resto[1:]:
                        juntos = juntos + [Token(",", "punt")] + otro
                    argumentos = argumentos[:n - 1] + [juntos]
                argumentos += [[] for _ in range(n - len(argumentos))]
                return dict(zip(m.parametros, argumentos)), t
            if t.texto == "(":
                nivel += 1
            elif t.texto == ")":
                nivel -= 1
            elif t.texto == "," and nivel == 0:
                argumentos.append(actual)
                actual = []
                continue
            actual.append(t)
        return None, None

    def sustituyo(self, m, argumentos, oculto):
        cuerpo = m.cuerpo
        r = []
        i = 0
        while i < len(cuerpo):
            t = cuerpo[i]
            if t.texto == "#" and m.parametros is not None and i + 1 < len(cuerpo) \
                    and cuerpo[i + 1].texto in argumentos:
                texto = "".join((" " if k and a.espacio else "") + a.texto
                                for k, a in enumerate(argumentos[cuerpo[i + 1].texto]))
                r.append(Token('"' + texto.replace("\\", "\\\\").replace('"', '\\"') + '"', "lit",
                               t.espacio, nuevo=True))
                i += 2
                continue
            pegado = (i + 1 < len(cuerpo) and cuerpo[i + 1].texto == "##") or \
                     (i > 0 and cuerpo[i - 1].texto == "##")
            if t.texto in argumentos:
                arg = argumentos[t.texto]
                arg = arg if pegado else self.expando(arg)
                r.extend(a.copia(espacio=a.espacio if k else t.espacio) for k, a in enumerate(arg))
                if not arg:
                    r.append(Token("", "vacio", t.espacio))
            else:
                r.append(t.copia(nuevo=True))
            i += 1
        # The ## operator pastes the spellings on each side into one token.
        pegados = []
        i = 0
        while i < len(r):
            if r[i].texto == "##" and r[i].clase == "punt" and pegados and i + 1 < len(r) and r[i].nuevo:
                izq = pegados.pop()
                der = r[i + 1]
                junto = tokens(izq.texto + der.texto)
                if len(junto) == 1:
                    pegados.append(junto[0].copia(espacio=izq.espacio, nuevo=True))
                else:
                    pegados.extend(x.copia(nuevo=True) for x in junto)
                i += 2
                continue
            pegados.append(r[i])
            i += 1
        return [x.copia(oculto=x.oculto | oculto) for x in pegados if x.clase != "vacio"]


def expansiones(entrada, tabla, tope=64):
    """Every expansion of a token list, one per choice of meaning of the macros it reaches."""
    if tabla.vacia():
        return [list(entrada)]
    resultados = []
    pendientes = [{}]
    vistas = {frozenset()}
    while pendientes and len(resultados) < tope:
        eleccion = pendientes.pop()
        e = _Expansor(tabla, eleccion)
        resultados.append(e.expando(entrada))
        for nombre, n in e.consultadas.items():
            if nombre in eleccion:
                continue
            for k in range(n - 1):
                otra = dict(eleccion)
                otra[nombre] = k
                clave = frozenset(otra.items())
                if clave not in vistas:
                    vistas.add(clave)
                    pendientes.append(otra)
    return resultados


def nombre_incluido(tokens_expandidos):
    """The file name a computed include's expansion spells, as ('"', name) or ('<', name), or None."""
    if not tokens_expandidos:
        return None
    primero = tokens_expandidos[0]
    if primero.clase == "lit" and primero.texto.startswith('"') and primero.texto.endswith('"'):
        return '"', primero.texto[1:-1]
    if primero.texto == "<":
        partes = []
        for t in tokens_expandidos[1:]:
            if t.texto == ">":
                return "<", "".join(partes).rstrip(" ")
            partes.append((" " if t.espacio and partes else "") + t.texto)
    return None


class Fuentes:
    """The files of a tree's src/ read once each: their logical lines and directives."""

    def __init__(self, raiz_src):
        self.src = os.path.realpath(raiz_src)
        self.leidas = {}
        self._resueltos = {}
        self._con_macros = {}

    def lineas(self, real):
        if real not in self.leidas:
            with open(real, "rb") as f:
                texto = f.read().decode("utf-8", "replace")
            if texto.startswith("\ufeff"):
                texto = texto[1:]      # a byte-order mark opening the file is no text
            lineas = lineas_logicas(texto)
            directivas = []
            for i, (numero, linea) in enumerate(lineas):
                if "#" not in linea and "%:" not in linea:
                    continue
                d = DIRECTIVA.match(linea)
                if d:
                    directivas.append((i, numero, d.group(1), d.group(2)))
            self.leidas[real] = (lineas, directivas)
        return self.leidas[real]

    def resuelvo(self, carpeta, abre, nombre):
        """The real path the compiler opens: a quoted name from the including folder first, then src/."""
        clave = (carpeta if abre == '"' else None, nombre)
        if clave not in self._resueltos:
            bases = (carpeta, self.src) if abre == '"' else (self.src,)
            real = None
            for base in bases:
                candidato = os.path.join(base, nombre)
                if os.path.isfile(candidato):
                    real = os.path.realpath(candidato)
                    break
            self._resueltos[clave] = real
        return self._resueltos[clave]

    def con_macros(self, real, _camino=frozenset()):
        """Whether a file or one it includes under src/ defines or undefines a macro: the others
        need not be followed to know the macros of the file that includes them."""
        if real in self._con_macros:
            return self._con_macros[real]
        if real in _camino:
            return False
        _, directivas = self.lineas(real)
        carpeta = os.path.dirname(real)
        r = False
        for _, _, nombre_dir, resto in directivas:
            if nombre_dir in ("define", "undef"):
                r = True
                break
        if not r:
            for _, _, nombre_dir, resto in directivas:
                if nombre_dir in ("include", "include_next", "import"):
                    operando = resto.strip()
                    if operando[:1] not in ('"', '<'):
                        continue      # a computed include needs macros, which only a define gives
                    cierre = operando.find('"' if operando[0] == '"' else '>', 1)
                    d = self.resuelvo(carpeta, operando[0], operando[1:cierre].strip()) if cierre > 0 else None
                    if d is not None and self.dentro(d) and self.con_macros(d, _camino | {real}):
                        r = True
                        break
        self._con_macros[real] = r
        return r

    def dentro(self, real):
        rel = os.path.relpath(real, self.src)
        return not (rel == os.curdir or rel == os.pardir or rel.startswith(os.pardir + os.sep))

    def recorro(self, real, tabla, al_incluir=None, al_tramo=None, _vistos=None, _nivel=0):
        """Reads a file's directives in order, updating the macro table and following the includes
        that reach files under src/ (each once, as their guards have it). al_incluir(numero, escrito,
        destinos) is told of each include of this file: the operand as written and, for each name it
        may spell, (forma, real path or None), forma None when an expansion spells no file name.
        al_tramo(desde, hasta, tabla) is given each run of lines between directives."""
        vistos = _vistos if _vistos is not None else set()
        if real in vistos:
            return
        vistos.add(real)
        lineas, directivas = self.lineas(real)
        carpeta = os.path.dirname(real)
        nivel = _nivel
        siguiente = 0
        for i, numero, nombre_dir, resto in directivas:
            if al_tramo and i > siguiente:
                al_tramo(siguiente, i, tabla)
            siguiente = i + 1
            if nombre_dir in ("if", "ifdef", "ifndef"):
                nivel += 1
            elif nombre_dir == "endif":
                nivel = max(_nivel, nivel - 1)
            elif nombre_dir == "define":
                m = macro_de(resto)
                if m:
                    tabla.defino(m, nivel > 0)
            elif nombre_dir == "undef":
                n = resto.split()
                if n:
                    tabla.borro(n[0], nivel > 0)
            elif nombre_dir in ("include", "include_next", "import"):
                operando = resto.strip()
                formas = []
                escrito = operando
                if operando[:1] in ('"', '<'):
                    cierre = operando.find('"' if operando[0] == '"' else '>', 1)
                    if cierre > 0:
                        formas = [(operando[0], operando[1:cierre].strip())]
                        escrito = operando[:cierre + 1]
                if not formas:
                    for e in expansiones(tokens(operando), tabla):
                        f = nombre_incluido(e)
                        if f not in formas:
                            formas.append(f)
                destinos = [(f, None if f is None else self.resuelvo(carpeta, *f)) for f in formas]
                if al_incluir:
                    al_incluir(numero, escrito, destinos)
                for f, d in destinos:
                    if d is not None and self.dentro(d) and self.con_macros(d):
                        self.recorro(d, tabla, None, None, vistos, nivel)
        if al_tramo and len(lineas) > siguiente:
            al_tramo(siguiente, len(lineas), tabla)
