/*
 * Tests rows of ALUMNOS against conditions typed per field, and uses them to list pupils or to
 * replace data in bulk. The field's type decides both conversions: valor turns typed text into a
 * value, texto turns a stored value into text. The constructor parses each condition once, and
 * Cumple then tests one row at a time without needing the table. Both replacements first read the
 * table to count the rows concerned, close it, and then hand ReconstruyeTabla a callback that
 * edits one row at a time. A count of zero ends the work before any rebuild.
 */
#include "pupils/matricula/CondicionesAlumnos.h"

#include <QDir>
#include <memory>
#include <optional>

#include "common/ClavesAlumno.h"
#include "common/ContextoPrincipal.h"
#include "common/Reconstruccion.h"
#include "core/Formats.h"
#include "core/UserError.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"

namespace tav::pupils {

using dbf::FieldDef;
using dbf::FieldType;
using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

namespace {

// The replacements recompute the stored keys when one of these fields changes. A field that goes
// into a key but is missing here could change and leave the key as it was.
const QStringList kCamposDeClaves = {
    QStringLiteral("TURNO"),     QStringLiteral("NIVEL"),     QStringLiteral("CURSO"),
    QStringLiteral("GRUPO"),     QStringLiteral("APELLIDO1"), QStringLiteral("APELLIDO2"),
    QStringLiteral("NOMBRE")};

bool esNumero(FieldType t) {
  return t == FieldType::Numeric || t == FieldType::Float || t == FieldType::Long ||
         t == FieldType::Double || t == FieldType::AutoInc;
}

// A field's value as text: text without trailing blanks, numbers with a decimal comma, dates
// dd/mm/yyyy, logical values S or N; a blank value is empty.
QString texto(const FieldDef& f, const QVariant& v) {
  if (v.isNull()) return {};
  if (esNumero(f.type)) return core::formatNumber(v.toDouble(), f.decimals);
  if (f.type == FieldType::Date) return core::formatDate(v.toDate());
  if (f.type == FieldType::Logical) return v.toBool() ? QStringLiteral("S") : QStringLiteral("N");
  QString s = v.toString();
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

// A typed text as a value of the field; none when it does not fit. An empty text is a blank.
std::optional<QVariant> valor(const FieldDef& f, const QString& t) {
  const QString s = t.trimmed();
  if (esNumero(f.type)) {
    // A blank is a value too: the empty QVariant means "blank the field", while nullopt means
    // "refuse the text".
    if (s.isEmpty()) return QVariant();
    bool ok = false;
    const double n = core::parseNumber(s, &ok);
    return ok ? std::optional<QVariant>(n) : std::nullopt;
  }
  if (f.type == FieldType::Date) {
    if (s.isEmpty()) return QVariant(QDate());
    const QDate d = core::parseDate(s);
    return d.isValid() ? std::optional<QVariant>(d) : std::nullopt;
  }
  if (f.type == FieldType::Logical) {
    const QString u = s.toUpper();
    if (u == QLatin1String("S") || u == QLatin1String("T") || u == QLatin1String("Y"))
      return QVariant(true);
    if (u == QLatin1String("N") || u == QLatin1String("F")) return QVariant(false);
    return std::nullopt;
  }
  // Kept as typed, outer blanks included; the trimmed copy serves the other types.
  if (f.type == FieldType::Character) return QVariant(t);
  return std::nullopt;  // memo and binary fields take no typed text
}

// rechazo is the whole message with %1 where the field name goes, so each caller words its own
// refusal.
int campo(const Table& t, const QString& nombre, const QString& rechazo) {
  const int i = t.fieldIndex(nombre.trimmed());
  if (i < 0) throw core::UserError(rechazo.arg(nombre.trimmed()));
  return i;
}

// -1, 0 or 1 as a compares with b by the field's type; none when one of them is blank.
std::optional<int> compara(const FieldDef& f, const QVariant& a, const QVariant& b) {
  if (esNumero(f.type)) {
    // Without this test a blank number would read as 0 and pass "<5".
    if (a.isNull() || b.isNull()) return std::nullopt;
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (f.type == FieldType::Date) {
    const QDate x = a.toDate(), y = b.toDate();
    if (!x.isValid() || !y.isValid()) return std::nullopt;
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (f.type == FieldType::Logical) {
    // b needs no such test: for a logical field valor yields true or false, or refuses the text. N
    // sorts before S.
    if (a.isNull()) return std::nullopt;
    return int(a.toBool()) - int(b.toBool());
  }
  // Text has no "none" result: a blank value is the empty text and sorts below whatever was typed,
  // so "<M" accepts it although "<5" rejects a blank number. The order is that of character codes,
  // which puts "Á" after "Z".
  const int c = texto(f, a).compare(b.toString());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The keys are computed from despues as it stands, so the caller must have set all its new values
// first. One call covers them together, hence the return at the first changed field.
void escribeClavesSiHaceFalta(const QVector<FieldDef>& campos, const Record& antes,
                              Record& despues) {
  for (int i = 0; i < campos.size(); ++i)
    if (kCamposDeClaves.contains(campos.at(i).name, Qt::CaseInsensitive) &&
        antes.value(i) != despues.value(i)) {
      common::EscribeClavesAlumno(despues);
      return;
    }
}

QString rutaAlumnos(const common::ContextoPrincipal& p) {
  return QDir(p.PathDatos).filePath(QStringLiteral("ALUMNOS"));
}

// Trims the name because campo trims it too: " EXPED " would otherwise get past this check and
// still reach the field.
void rechazaExpediente(const QString& nombre) {
  if (nombre.trimmed().compare(QLatin1String("EXPED"), Qt::CaseInsensitive) == 0)
    throw core::UserError(QStringLiteral(
        "El nº de expediente no se sustituye aquí: use «Cambiar nº de Expediente», que lo cambia "
        "en todas las tablas y cursos."));
}

}  // namespace

// campo is a position in the field list of the table given to the constructor, so the rows tested
// later must have the same fields in the same order.
struct CondicionesAlumnos::Condicion {
  int campo;
  FieldDef def;
  QChar signo;  // '=', '#', '>', '<', or 0 for "contains"
  QString resto;
  QVariant valor;  // resto as a value of the field (signs with a non-empty rest)
};

CondicionesAlumnos::CondicionesAlumnos(const Table& Alumnos,
                                       const QVector<TextoCampo>& Condiciones) {
  try {
    for (const TextoCampo& c : Condiciones) {
      const QString filtro = c.Texto.trimmed();
      if (filtro.isEmpty()) continue;
      const int i = campo(Alumnos, c.Campo, QStringLiteral("El filtro del campo %1 no es válido"));
      auto* k = new Condicion{i, Alumnos.fields().at(i), QChar(), filtro, {}};
      // Stored before its value is parsed, so that the catch below frees it too if the text is
      // refused.
      condiciones_ << k;
      if (QStringLiteral("=#><").contains(filtro.front())) {
        k->signo = filtro.front();
        // filtro is already trimmed, so "=   " arrives as "=" and counts as the sign alone. From
        // ">10" the sign is '>' and resto is "10".
        k->resto = filtro.mid(1, 100);
        if (!k->resto.isEmpty()) {
          const std::optional<QVariant> v = valor(k->def, k->resto);
          if (!v || (esNumero(k->def.type) && v->isNull()))
            throw core::UserError(
                QStringLiteral("El filtro del campo %1 no es válido").arg(k->def.name));
          k->valor = k->def.type == FieldType::Character ? QVariant(k->resto) : *v;
        }
      }
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the conditions made
    // so far are freed here.
    qDeleteAll(condiciones_);
    throw;
  }
}

// The list owns its conditions through plain pointers; copying is deleted in the class, so they
// are freed once.
CondicionesAlumnos::~CondicionesAlumnos() { qDeleteAll(condiciones_); }

bool CondicionesAlumnos::Vacias() const { return condiciones_.isEmpty(); }

// The conditions are joined by "and", and the first that fails settles the row. With no conditions
// the loop does nothing and the row passes, which is why AlumnosParaBorrar refuses an empty set
// while SustituyeDatosAlumnos takes it as the whole table.
bool CondicionesAlumnos::Cumple(const Record& Fila) const {
  for (const Condicion* k : condiciones_) {
    const QVariant v = Fila.value(k->campo);
    const QString t = texto(k->def, v);
    bool cumple = false;
    if (k->signo.isNull()) {
      // Searches the printed form whatever the type, so "/2010" finds the dates of that year.
      cumple = !t.isEmpty() && t.contains(k->resto);
    } else if (k->resto.isEmpty()) {
      // The sign alone: "=" asks for a blank value, "#" for any other; ">" holds for any value
      // that is not blank and "<" for none.
      const char s = k->signo.toLatin1();
      cumple = s == '=' ? t.isEmpty() : (s == '#' || s == '>') ? !t.isEmpty() : false;
    } else {
      const std::optional<int> c = compara(k->def, v, k->valor);
      switch (k->signo.toLatin1()) {
        case '=': cumple = c && *c == 0; break;
        // A blank number or date gives no c and counts as different from what was typed; the other
        // three signs reject it.
        case '#': cumple = !c || *c != 0; break;
        case '>': cumple = c && *c > 0; break;
        case '<': cumple = c && *c < 0; break;
      }
    }
    if (!cumple) return false;
  }
  return true;
}

QStringList AlumnosParaBorrar(const common::ContextoPrincipal& p,
                              const QVector<TextoCampo>& Condiciones) {
  std::unique_ptr<Table> t = Table::open(rutaAlumnos(p), {OpenMode::ReadOnly});
  const CondicionesAlumnos condiciones(*t, Condiciones);
  if (condiciones.Vacias())
    throw core::UserError(QStringLiteral(
        "No se ha indicado ninguna condición: se borrarían todos los alumnos"));
  const int exped = t->fieldIndex(QStringLiteral("EXPED"));
  QStringList out;
  dbf::Cursor orden(*t, QStringLiteral("TNCG"));
  for (std::uint32_t n : orden.snapshot()) {
    const Record r = t->read(n);
    if (condiciones.Cumple(r)) out << r.value(exped).toString().trimmed();
  }
  return out;
}

int SustituyeDatosAlumnos(common::ContextoPrincipal& p, const QVector<TextoCampo>& Condiciones,
                          const QVector<TextoCampo>& Contenidos) {
  QVector<FieldDef> campos;
  QVector<QPair<int, QVariant>> nuevos;
  std::unique_ptr<CondicionesAlumnos> condiciones;
  int cambiados = 0;
  {
    // Everything is read and converted before the table is touched.
    std::unique_ptr<Table> t = Table::open(rutaAlumnos(p), {OpenMode::ReadOnly});
    campos = t->fields();
    for (const TextoCampo& c : Contenidos) {
      // A single blank is not empty: for a number or a date it passes this test and valor makes it
      // a blank value, so typing a space clears the field.
      if (c.Texto.isEmpty()) continue;  // an empty content leaves the field as it was
      rechazaExpediente(c.Campo);
      const QString rechazo = QStringLiteral("El nuevo contenido del campo %1 no es válido");
      const int i = campo(*t, c.Campo, rechazo);
      const std::optional<QVariant> v = valor(campos.at(i), c.Texto);
      if (!v) throw core::UserError(rechazo.arg(campos.at(i).name));
      nuevos.push_back({i, *v});
    }
    // Built even when there is nothing to replace, so a wrong filter is still refused. It can
    // outlive t because it holds field positions and copies of the definitions.
    condiciones = std::make_unique<CondicionesAlumnos>(*t, Condiciones);
    if (nuevos.isEmpty()) return 0;
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      if (t->isDeleted(n)) continue;
      const Record r = t->read(n);
      if (!condiciones->Cumple(r)) continue;
      // A pupil counts once however many fields differ. Comparing printed forms ignores trailing
      // blanks: "ANA " typed over "ANA" is no change.
      for (const auto& [i, v] : nuevos)
        if (texto(campos.at(i), r.value(i)) != texto(campos.at(i), v)) {
          ++cambiados;
          break;
        }
    }
  }
  // The block above has closed its table by now; the rebuild takes ALUMNOS exclusively and could
  // not share it with an open reader.
  if (cambiados == 0) return 0;
  common::ReconstruyeTabla(rutaAlumnos(p), campos, [&](const Record& antes, Record& nueva) {
    // The old row is tested, not the new one, since a replaced field may itself be filtered: with
    // "=A" on GRUPO and "B" as its new content, the row stops matching once it is changed.
    if (!condiciones->Cumple(antes)) return;
    for (const auto& [i, v] : nuevos) nueva.setValue(i, v);
    escribeClavesSiHaceFalta(campos, antes, nueva);
  });
  return cambiados;
}

int SustituyeTextoAlumnos(common::ContextoPrincipal& p, const QString& Campo,
                          const QString& Buscar, const QString& Sustituir) {
  rechazaExpediente(Campo);
  if (Buscar.isEmpty()) throw core::UserError(QStringLiteral("Indique el texto a buscar"));
  std::unique_ptr<Table> lectura = Table::open(rutaAlumnos(p), {OpenMode::ReadOnly});
  const int i = campo(*lectura, Campo, QStringLiteral("Los alumnos no tienen el campo %1"));
  // Copies, because the callback of the rebuild still uses them after lectura is closed.
  const FieldDef def = lectura->fields().at(i);
  const QVector<FieldDef> campos = lectura->fields();
  // The new text of a value, or none when Buscar is not in it.
  const auto sustituido = [&](const QVariant& v) -> std::optional<QString> {
    const QString t = texto(def, v);
    const int pos = t.indexOf(Buscar);
    if (pos < 0) return std::nullopt;
    // With "CALLE" sought and "C/" given, "CALLE MAYOR" has pos 0 and becomes "" + "C/" + "
    // MAYOR". Numbers and dates take the same path in their printed form.
    return t.left(pos) + Sustituir + t.mid(pos + Buscar.size()).left(255);
  };
  int cambiados = 0;
  for (std::uint32_t n = 1; n <= lectura->recordCount(); ++n)
    if (!lectura->isDeleted(n) && sustituido(lectura->read(n).value(i))) ++cambiados;
  lectura.reset();
  if (cambiados == 0) return 0;
  common::ReconstruyeTabla(rutaAlumnos(p), campos, [&](const Record& antes, Record& nueva) {
    const std::optional<QString> t = sustituido(antes.value(i));
    if (!t) return;
    // Back from text to the field's type. A number or date with part of its text replaced may no
    // longer be one, and the first such row stops the work.
    const std::optional<QVariant> v = valor(def, *t);
    if (!v)
      throw core::UserError(
          QStringLiteral("El nuevo contenido del campo %1 no es válido").arg(def.name));
    nueva.setValue(i, *v);
    escribeClavesSiHaceFalta(campos, antes, nueva);
  });
  return cambiados;
}

}  // namespace tav::pupils
