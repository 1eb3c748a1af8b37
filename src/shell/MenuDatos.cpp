/*
 * Turns the indented text of the program's menu into a DefMenu tree and checks a finished tree
 * against what the program registers. LeerMenu goes line by line: Lector cuts the line into
 * Palabra words, Linea hands them out by role, and a word left over stops the reading with an
 * ErrorMenu that names the origin and the line. The indentation, two spaces a level, chooses the
 * parent of a node through a stack of open nodes. MenuDelPrograma runs this over the built-in
 * resource and keeps the result. ComprobarMenu does not throw for what it finds: it walks the tree
 * and gathers its complaints in a list.
 */
#include "shell/MenuDatos.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <functional>

#include "common/RegistroFormularios.h"
#include "shell/TPrincipal.h"

namespace tav::shell {

namespace {

// One word of a line: a value alone (`"&Datos"`, `InformesPopupMenu`, `no-disponible`) or a
// key with its value (`formulario=TDatosAlumnoForm`, `mensaje="Texto"`).
struct Palabra {
  QString clave;
  QString valor;
  // Tells a keyed word from a plain one; an empty clave does not, because `=x` is read as a keyed
  // word whose key is "".
  bool conClave = false;
};

class Lector {
 public:
  Lector(const QString& origen, int linea) : origen_(origen), linea_(linea) {}

  // Always throws, and [[noreturn]] lets callers such as Linea::valor end without a return after
  // it.
  [[noreturn]] void error(const QString& texto) const {
    throw ErrorMenu(QStringLiteral("%1, línea %2: %3").arg(origen_).arg(linea_).arg(texto));
  }

  // Splits at spaces outside quotes: `item "&Datos" formulario=TX` gives item, then &Datos, then
  // TX under the key formulario. Both lambdas move the shared i just past what they read.
  QList<Palabra> palabras(const QString& s) const {
    QList<Palabra> r;
    qsizetype i = 0;
    auto entrecomillado = [&]() {
      // The next quote closes the text, with no escape, so a value cannot contain a double quote.
      const qsizetype fin = s.indexOf(u'"', i + 1);
      if (fin < 0) error(QStringLiteral("faltan las comillas de cierre"));
      const QString v = s.mid(i + 1, fin - i - 1);
      i = fin + 1;
      return v;
    };
    auto suelto = [&]() {
      const qsizetype inicio = i;
      while (i < s.size() && s[i] != u' ' && s[i] != u'"' && s[i] != u'=') ++i;
      return s.mid(inicio, i - inicio);
    };
    while (i < s.size()) {
      if (s[i] == u' ') {
        ++i;
        continue;
      }
      Palabra p;
      if (s[i] == u'"') {
        p.valor = entrecomillado();
      } else {
        p.valor = suelto();
        // Only a bare word can become a key. After a quoted text an = falls through to the check
        // for a space below and is refused.
        if (i < s.size() && s[i] == u'=') {
          ++i;
          p.conClave = true;
          p.clave = p.valor;
          // `clave=` before a space or at the end of the line gives an empty value here;
          // Linea::clave refuses it when that key is asked for.
          p.valor = i < s.size() && s[i] == u'"' ? entrecomillado() : suelto();
        }
      }
      // Refuses words run together, such as `a"b"` or `a=b=c`, where reading stops at the second
      // quote or = sign.
      if (i < s.size() && s[i] != u' ')
        error(QStringLiteral("falta un espacio después de «%1»").arg(p.valor));
      r << p;
    }
    return r;
  }

 private:
  QString origen_;
  int linea_;
};

// The words of one line after its kind, taken as they are asked for; what is left is an error.
class Linea {
 public:
  Linea(const Lector& lector, QList<Palabra> palabras)
      : lector_(lector), palabras_(std::move(palabras)) {}

  // The next value without a key, which must be there.
  QString valor(const char* que) {
    // Keyed words are passed over, so `nombre=X "&Datos"` still yields &Datos. Flags are words
    // without a key too, so values must be written and taken before them: in `item no-disponible
    // "&Datos"` the caption would be no-disponible.
    for (qsizetype i = 0; i < palabras_.size(); ++i)
      if (!palabras_[i].conClave) return palabras_.takeAt(i).valor;
    lector_.error(QStringLiteral("falta %1").arg(QString::fromLatin1(que)));
  }
  // The value of `clave=`; empty when absent.
  QString clave(const char* clave) {
    // Takes the first match only. In `tag=1 tag=2` the second stays in the list and fin() reports
    // it.
    for (qsizetype i = 0; i < palabras_.size(); ++i)
      if (palabras_[i].conClave && palabras_[i].clave == QLatin1String(clave)) {
        // Since an empty value is an error, an empty result can only mean that the key is absent.
        if (palabras_[i].valor.isEmpty())
          lector_.error(QStringLiteral("«%1=» sin valor").arg(QLatin1String(clave)));
        return palabras_.takeAt(i).valor;
      }
    return {};
  }
  // Whether the flag `marca` (a word alone) is there.
  bool marca(const char* marca) {
    for (qsizetype i = 0; i < palabras_.size(); ++i)
      if (!palabras_[i].conClave && palabras_[i].valor == QLatin1String(marca)) {
        palabras_.removeAt(i);
        return true;
      }
    return false;
  }
  // To be called once everything the line may hold has been taken; it reports the first word left.
  void fin() const {
    if (!palabras_.isEmpty()) {
      const Palabra& p = palabras_.first();
      lector_.error(QStringLiteral("no se entiende «%1»")
                        .arg(p.conClave ? p.clave + QLatin1Char('=') + p.valor : p.valor));
    }
  }

 private:
  // A reference, so the Lector must outlive the Linea. In LeerMenu both are locals of one turn of
  // the loop, the Lector declared first.
  const Lector& lector_;
  QList<Palabra> palabras_;
};

ReglaLectura regla(const Lector& lector, const QString& nombre) {
  static const QHash<QString, ReglaLectura> reglas = {
      {QStringLiteral("Tablas"), ReglaLectura::Tablas},
      {QStringLiteral("Nivel"), ReglaLectura::Nivel},
      {QStringLiteral("NivelYTablas"), ReglaLectura::NivelYTablas},
      {QStringLiteral("OcultaGuardar"), ReglaLectura::OcultaGuardar},
      {QStringLiteral("Rechaza"), ReglaLectura::Rechaza}};
  // An absent `nivel=` arrives here as an empty name.
  if (nombre.isEmpty()) return ReglaLectura::Ninguna;
  const auto it = reglas.constFind(nombre);
  if (it == reglas.constEnd()) lector.error(QStringLiteral("nivel «%1» desconocido").arg(nombre));
  return *it;
}

// What an item line opens, and how.
Entrada entradaDe(const Lector& lector, Linea& l) {
  using namespace entradas;
  const ReglaLectura lectura = regla(lector, l.clave("nivel"));
  // Gathers every action present instead of stopping at the first, so that `formulario=A rutina=B`
  // gives a list of two and is refused.
  QList<Entrada> acciones;
  if (const QString v = l.clave("formulario"); !v.isEmpty()) acciones << F(v, lectura);
  if (const QString v = l.clave("rutina"); !v.isEmpty()) acciones << R(v, lectura);
  if (const QString v = l.clave("plantilla"); !v.isEmpty()) acciones << T(v);
  if (const QString v = l.clave("mensaje"); !v.isEmpty()) acciones << M(v);
  if (l.marca("ayuda")) acciones << Ayuda();
  if (l.marca("salir")) acciones << Salir();
  if (acciones.size() > 1) lector.error(QStringLiteral("más de una acción"));
  // An item without an action is accepted here as a disabled entry; ComprobarMenu later demands
  // the mark no-disponible for it.
  Entrada e = acciones.isEmpty() ? Nada().deshabilitada() : acciones.first();
  // The other kinds are built without the rule, so it would be lost without a word.
  if (lectura != ReglaLectura::Ninguna && e.tipo != Entrada::Tipo::Formulario &&
      e.tipo != Entrada::Tipo::Rutina)
    lector.error(QStringLiteral("«nivel=» solo vale para un formulario o una rutina"));
  if (const QString v = l.clave("tag"); !v.isEmpty()) {
    bool ok = false;
    e.tagFormulario = v.toInt(&ok);
    // Zero is a valid tag; `tag=-1` converts but is refused, and `tag=3a` does not convert.
    if (!ok || e.tagFormulario < 0) lector.error(QStringLiteral("«tag=%1» no es un número").arg(v));
  }
  e.parametro = l.clave("parametro");
  e.tipoReunion = l.clave("reunion");
  if (l.marca("aplicacion")) e.propietario = Propietario::Aplicacion;
  e.limpiaExped = l.marca("limpia-expediente");
  e.requiereDiaInicio = l.marca("dia-inicio");
  return e;
}

}  // namespace

// With a heading at no indentation, a submenu at two spaces and an item at four, nivel runs 0, 1,
// 2 and the item joins the submenu, the last node in abiertos. The first error throws, so a caller
// gets a whole menu or none.
DefMenu LeerMenu(const QString& texto, const QString& origen) {
  DefMenu menu;
  // The node open at each depth: [0] a heading or popup menu, then submenus; grupo is the open
  // group of speed buttons.
  QList<NodoMenu*> abiertos;
  GrupoBotones* grupo = nullptr;
  const QStringList lineas = texto.split(QLatin1Char('\n'));
  for (qsizetype n = 0; n < lineas.size(); ++n) {
    QString s = lineas[n];
    if (s.endsWith(u'\r')) s.chop(1);
    const Lector lector(origen, int(n + 1));
    const QString recortada = s.trimmed();
    // A # opens a comment only as the first character after the indentation; further on it is part
    // of a word.
    if (recortada.isEmpty() || recortada.startsWith(u'#')) continue;
    if (s.contains(u'\t')) lector.error(QStringLiteral("tabulador: sangre con espacios"));
    // Blank lines are gone by now, so some other character ends the count before the string does.
    qsizetype sangria = 0;
    while (s[sangria] == u' ') ++sangria;
    if (sangria % 2) lector.error(QStringLiteral("sangría impar"));
    const qsizetype nivel = sangria / 2;
    QList<Palabra> palabras = lector.palabras(s.mid(sangria));
    if (palabras.first().conClave) lector.error(QStringLiteral("la línea empieza sin su clase"));
    const QString clase = palabras.takeFirst().valor;
    Linea l(lector, palabras);

    if (clase == QLatin1String("cabecera") || clase == QLatin1String("popup") ||
        clase == QLatin1String("grupo")) {
      if (nivel != 0) lector.error(QStringLiteral("«%1» va sin sangría").arg(clase));
      // Drops the pointers into the lists before the appends below, which may move their elements.
      abiertos.clear();
      grupo = nullptr;
      if (clase == QLatin1String("grupo")) {
        menu.grupos.append(GrupoBotones{l.valor("la etiqueta"), {}});
        grupo = &menu.grupos.last();
      } else {
        QList<NodoMenu>& lista = clase == QLatin1String("cabecera") ? menu.cabeceras : menu.popups;
        NodoMenu c;
        c.clase = clase == QLatin1String("cabecera") ? NodoMenu::Clase::Cabecera
                                                     : NodoMenu::Clase::Popup;
        c.caption = l.valor(clase == QLatin1String("cabecera") ? "el título" : "el nombre");
        c.linea = int(n + 1);
        lista.append(c);
        // Points at the copy stored in the menu, not at the local c, so that children added later
        // reach the tree.
        abiertos << &lista.last();
      }
      l.fin();
      continue;
    }

    if (clase == QLatin1String("boton")) {
      if (!grupo || nivel != 1) lector.error(QStringLiteral("un botón va dentro de un grupo"));
      BotonMenu b;
      b.codigo = l.valor("el código");
      b.hint = l.valor("la indicación");
      b.cabecera = l.clave("cabecera");
      b.item = l.clave("item");
      b.popup = l.clave("popup");
      b.nombre = l.clave("nombre");
      b.total = l.clave("total");
      b.linea = int(n + 1);
      // Compares two truths: with neither way given both are true, and with popup= beside a
      // complete cabecera= and item= both are false; either is refused.
      if (b.popup.isEmpty() == (b.cabecera.isEmpty() || b.item.isEmpty()))
        lector.error(QStringLiteral("un botón comparte una entrada (cabecera= e item=) o "
                                    "despliega un popup (popup=)"));
      l.fin();
      grupo->botones << b;
      continue;
    }

    // A line may go at most one level below the last open node. Only headings, popups and submenus
    // are opened, so nothing can hang from an item.
    if (nivel == 0 || nivel > abiertos.size())
      lector.error(QStringLiteral("«%1» fuera de una cabecera, popup o submenú").arg(clase));
    // Closes the nodes at this depth and deeper. It must precede the append to padre->hijos, which
    // may move the siblings that those pointers address.
    abiertos.resize(nivel);
    NodoMenu nodo;
    nodo.linea = int(n + 1);
    if (clase == QLatin1String("separador")) {
      nodo.clase = NodoMenu::Clase::Separador;
    } else if (clase == QLatin1String("submenu") || clase == QLatin1String("item")) {
      nodo.caption = l.valor("el texto");
      nodo.nombre = l.clave("nombre");
      nodo.total = l.clave("total");
      nodo.noDisponible = l.marca("no-disponible");
      if (clase == QLatin1String("submenu")) {
        nodo.clase = NodoMenu::Clase::Submenu;
        nodo.oculto = l.marca("oculto");
      } else {
        nodo.entrada = entradaDe(lector, l);
        nodo.hint = l.clave("indicacion");
      }
    } else {
      lector.error(QStringLiteral("clase de línea «%1» desconocida").arg(clase));
    }
    l.fin();
    NodoMenu* padre = abiertos.last();
    if (padre->clase == NodoMenu::Clase::Popup && nodo.clase == NodoMenu::Clase::Submenu)
      lector.error(QStringLiteral("un popup no tiene submenús"));
    padre->hijos.append(nodo);
    if (nodo.clase == NodoMenu::Clase::Submenu) abiertos << &padre->hijos.last();
  }
  return menu;
}

const DefMenu& MenuDelPrograma() {
  // Built on the first call. If opening or reading throws, the static stays unset and the next
  // call tries again.
  static const DefMenu menu = [] {
    QFile f(QStringLiteral(":/menu/MENU.txt"));
    if (!f.open(QIODevice::ReadOnly))
      throw ErrorMenu(QStringLiteral("El programa no lleva su menú (:/menu/MENU.txt)."));
    return LeerMenu(QString::fromUtf8(f.readAll()));
  }();
  return menu;
}

namespace {

// Visits a node before its children, in menu order, separators included.
void recorrer(const QList<NodoMenu>& nodos, const std::function<void(const NodoMenu&)>& f) {
  for (const NodoMenu& n : nodos) {
    f(n);
    recorrer(n.hijos, f);
  }
}

// The first item of that caption below the nodes, depth first.
const NodoMenu* buscarItem(const QList<NodoMenu>& nodos, const QString& caption) {
  for (const NodoMenu& n : nodos) {
    // Compares the whole caption, & and spaces included, so a button's item= must repeat it
    // exactly.
    if (n.clase == NodoMenu::Clase::Item && n.caption == caption) return &n;
    if (const NodoMenu* dentro = buscarItem(n.hijos, caption)) return dentro;
  }
  return nullptr;
}

}  // namespace

QStringList ComprobarMenu(const DefMenu& menu, const common::RegistroFormularios& registro) {
  QStringList errores;
  auto error = [&](int linea, const QString& texto) {
    errores << QStringLiteral("línea %1: %2").arg(linea).arg(texto);
  };

  // The rights codes there are: a heading's letter, that letter and the letter of an entry
  // directly below it (AccesosMenu), and the speed buttons' codes.
  QSet<QString> codigos;
  QHash<QString, const NodoMenu*> cabeceras;
  for (const NodoMenu& c : menu.cabeceras) {
    const QString h = LetraMenu(c.caption);
    codigos << h;
    cabeceras.insert(h, &c);
    // Only direct entries add a code; what lies inside a submenu has none of its own.
    for (const NodoMenu& n : c.hijos)
      if (n.clase != NodoMenu::Clase::Separador) codigos << h + LetraMenu(n.caption);
  }
  QSet<QString> popups;
  for (const NodoMenu& p : menu.popups) popups << p.caption;
  for (const GrupoBotones& g : menu.grupos)
    for (const BotonMenu& b : g.botones) codigos << b.codigo;

  // Needs codigos complete, button codes included, which is why the collecting loops come before
  // any check.
  auto comprobarTotal = [&](int linea, const QString& total) {
    if (!total.isEmpty() && !codigos.contains(total))
      error(linea, QStringLiteral("el código de derechos «%1» no es de ninguna cabecera, entrada "
                                  "ni botón")
                       .arg(total));
  };

  auto comprobarNodo = [&](const NodoMenu& n) {
    comprobarTotal(n.linea, n.total);
    if (n.clase != NodoMenu::Clase::Item) return;
    const Entrada& e = n.entrada;
    const bool formulario = e.tipo == Entrada::Tipo::Formulario;
    const bool rutina = e.tipo == Entrada::Tipo::Rutina;
    const bool registrado = (formulario && registro.hayFormulario(e.destino)) ||
                            (rutina && registro.hayRutina(e.destino));
    const QString que = formulario ? QStringLiteral("el formulario") : QStringLiteral("la rutina");
    if ((formulario || rutina) && !registrado && !n.noDisponible)
      error(n.linea, QStringLiteral("«%1» abre %2 %3, que no está registrado; márquela "
                                    "«no-disponible» si no está en el programa")
                         .arg(n.caption, que, e.destino));
    // The reverse of the check above: once a form is registered, its old mark becomes an error.
    if ((formulario || rutina) && registrado && n.noDisponible)
      error(n.linea, QStringLiteral("«%1» está marcada «no-disponible» pero %2 %3 ya está "
                                    "registrado: quite la marca")
                         .arg(n.caption, que, e.destino));
    if (e.tipo == Entrada::Tipo::Nada && !n.noDisponible)
      error(n.linea, QStringLiteral("«%1» no abre nada y no está marcada «no-disponible»")
                         .arg(n.caption));
  };
  recorrer(menu.cabeceras, comprobarNodo);
  recorrer(menu.popups, comprobarNodo);

  QSet<QString> vistos;
  for (const NodoMenu& p : menu.popups) {
    // The first popup of a name passes; each repetition is reported at its own line.
    if (vistos.contains(p.caption))
      error(p.linea, QStringLiteral("el popup %1 está dos veces").arg(p.caption));
    vistos << p.caption;
  }
  for (const GrupoBotones& g : menu.grupos)
    for (const BotonMenu& b : g.botones) {
      comprobarTotal(b.linea, b.total);
      if (!cabeceras.contains(b.codigo.left(1)))
        error(b.linea, QStringLiteral("el botón %1 no empieza por la letra de una cabecera: los "
                                      "derechos de la cabecera no lo alcanzarían")
                           .arg(b.codigo));
      if (!QFile::exists(QStringLiteral(":/icons/%1.svg").arg(b.codigo)))
        error(b.linea, QStringLiteral("el botón %1 no tiene dibujo (resources/icons/%1.svg)")
                           .arg(b.codigo));
      if (!b.popup.isEmpty() && !popups.contains(b.popup))
        error(b.linea, QStringLiteral("el botón %1 despliega el popup %2, que no existe")
                           .arg(b.codigo, b.popup));
      if (b.popup.isEmpty()) {
        // value() gives a null pointer for an unknown letter. The item itself may lie in a submenu
        // at any depth.
        const NodoMenu* c = cabeceras.value(b.cabecera);
        if (!c || !buscarItem(c->hijos, b.item))
          error(b.linea, QStringLiteral("el botón %1 comparte «%2» de la cabecera %3, que no existe")
                             .arg(b.codigo, b.item, b.cabecera));
      }
    }
  return errores;
}

}  // namespace tav::shell
