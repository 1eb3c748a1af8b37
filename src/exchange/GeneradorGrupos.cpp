#include "exchange/GeneradorGrupos.h"

#include <QFileInfo>
#include <QHash>
#include <memory>

#include "common/ClavesAlumno.h"
#include "core/CodePage.h"
#include "core/UserError.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/TableDataset.h"

namespace tav::exchange {

using data::TableDataset;

namespace {

constexpr char kAusente = char(0xFF);
const QString kFirma = QStringLiteral("GRUPOS-V5");

QString u(const char* s) { return QString::fromLatin1(s); }

std::unique_ptr<TableDataset> abrir(const data::Databases& bases, const QString& tabla,
                                    const QString& indice, bool soloLectura) {
  return std::unique_ptr<TableDataset>(TableDataset::openOn(&bases, nullptr, data::kTavDatos, tabla,
                                                            indice, {.readOnly = soloLectura}));
}

QString texto(const TableDataset& t, const char* campo) { return t.field(u(campo))->asString(); }

// The code of a letter in the file's code page.
int codigo(QChar c) {
  const QByteArray b = core::encode(core::CodePage::Cp1252, QString(c));
  return b.isEmpty() ? 0 : std::uint8_t(b[0]);
}
QChar letra(int codigo) {
  const char c = char(codigo & 0xFF);
  return core::decode(core::CodePage::Cp1252, &c, 1).at(0);
}

// A group or division letter as a byte counted from the base; 255 when there is none.
char desplazamiento(const QString& valor, QChar base) {
  if (valor.isEmpty()) return kAusente;
  return char((codigo(valor.at(0)) - codigo(base)) & 0xFF);
}

// The comparable form of a name part: no surrounding or repeated blanks, upper case.
QString normal(const QString& s) { return s.simplified().toUpper(); }

QString claveNombre(const PartesNombre& p) {
  return normal(p.Apellido1) + QChar(0x1F) + normal(p.Apellido2) + QChar(0x1F) + normal(p.Nombre);
}

// Reads the file field by field as the tool wrote it.
class Lector {
 public:
  explicit Lector(const QByteArray& b) : b_(b) {}
  // n > 0: the next n bytes; n = 0: up to the next blank, which is consumed. Zero bytes dropped.
  QString campo(int n) {
    QByteArray out;
    if (n > 0) {
      out = b_.mid(pos_, n);
      pos_ += out.size();
    } else {
      while (pos_ < b_.size() && b_[pos_] != ' ') out += b_[pos_++];
      if (pos_ < b_.size()) ++pos_;
    }
    out.replace('\0', QByteArray());
    return core::decode(core::CodePage::Cp1252, out);
  }
  int byte() { return pos_ < b_.size() ? std::uint8_t(b_[pos_++]) : 0xFF; }
  void saltar(qint64 n) { pos_ += n; }
  qint64 quedan() const { return b_.size() - pos_; }

 private:
  const QByteArray& b_;
  qint64 pos_ = 0;
};

}  // namespace

QByteArray CampoDtg(const QString& texto, int ancho) {
  QByteArray b = core::encode(core::CodePage::Cp1252, texto);
  if (ancho > 0) {
    b.truncate(ancho);
    b.append(ancho - b.size(), '\0');
  }
  return b;
}

QString NombreDtg(const QString& apellido1, const QString& apellido2, const QString& nombre) {
  return (apellido1 + u(", ") + apellido2 + u(", ") + nombre).left(50);
}

std::uint8_t EdadDtg(const QDate& nacimiento, const QDate& hoy) {
  if (!nacimiento.isValid()) return 0xFF;
  int edad = hoy.year() - nacimiento.year();
  if (hoy.month() > nacimiento.month()) ++edad;
  return std::uint8_t(edad & 0xFF);
}

QChar BaseGruposDtg(const QStringList& grupos) {
  const int unos = int(grupos.count(u("1")));
  const int minusculas = int(grupos.count(u("a")));
  const int mayusculas = int(grupos.count(u("A")));
  if (unos > minusculas && unos > mayusculas) return QLatin1Char('1');
  if (minusculas > unos && minusculas > mayusculas) return QLatin1Char('a');
  return QLatin1Char('A');
}

QByteArray FicheroDtg(const DatosDtg& d, const QDate& hoy, QStringList* avisos) {
  const int base = codigo(d.Base);
  QByteArray f;
  for (const QString& campo : {u("GRUPOS-V5.00E"), QString::number(d.Asignaturas.size()), u("1"),
                               QString::number(d.Plan.size()), QString::number(d.Alumnos.size()),
                               QString::number(base), QString::number(base), u("9999"), u("10")})
    f += CampoDtg(campo, 0) + ' ';

  for (const auto& [nombre, cod] : d.Asignaturas)
    f += CampoDtg(nombre.left(30), 31) + CampoDtg(cod.left(4), 5);

  f += CampoDtg(d.Curso, 4) + QByteArray(4, '\0') + QByteArray(60, kAusente);

  for (const auto& [curso, asig] : d.Plan)
    f += CampoDtg(curso, 4) + CampoDtg(asig, 5) + QByteArray(10, '\0') + QByteArray(60, kAusente);

  for (const AlumnoDtg& a : d.Alumnos) {
    QByteArray r = CampoDtg(NombreDtg(a.Apellido1, a.Apellido2, a.Nombre), 51);
    r += CampoDtg(a.Curso, 4);
    r += desplazamiento(a.Grupo, d.Base);
    r += '\0';
    r += CampoDtg(a.Opcion.left(1), 1);
    r += a.Repite ? 'S' : 'N';
    r += char(EdadDtg(a.FeNac, hoy));
    int ocupados = 0;
    for (const auto& [asig, div] : a.Asignaturas) {
      if (div.trimmed() == u("#")) continue;
      if (ocupados == kAsignaturasDtg) {
        if (avisos)
          *avisos << QStringLiteral("%1 (%2): tiene más de %3 asignaturas; las demás no se envían")
                         .arg(NombreDtg(a.Apellido1, a.Apellido2, a.Nombre), a.Exped)
                         .arg(kAsignaturasDtg);
        break;
      }
      r += CampoDtg(asig, 5) + desplazamiento(div, d.Base) + '\0';
      ++ocupados;
    }
    for (; ocupados < kAsignaturasDtg; ++ocupados) r += QByteArray(5, '\0') + kAusente + '\0';
    f += r;
  }
  return f;
}

DatosDtg LeerDatosDtg(const data::Databases& bases, const QString& turno, const QString& nivel,
                      const QString& curso, const QString& ano) {
  DatosDtg d;
  d.Curso = curso;
  {
    auto t = abrir(bases, u("ASIGNOM"), QString(), true);
    for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next())
      d.Asignaturas.append({texto(*t, "ASIGNATURA"), texto(*t, "COD")});
  }
  {
    auto t = abrir(bases, u("ASIGCUR"), QString(), true);
    for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next())
      if (texto(*t, "NIV_CUR") == nivel + curso)
        d.Plan.append({texto(*t, "ID_CURSO"), texto(*t, "CODASIG")});
  }
  auto asignaturas = abrir(bases, u("ALUMASG"), u("EXPED"), true);
  auto t = abrir(bases, u("ALUMNOS"), QString(), true);
  QStringList grupos;
  for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next()) {
    if (!ano.isEmpty() && texto(*t, "ANO") != ano) continue;
    if (texto(*t, "TURNO") != turno || texto(*t, "NIVEL") != nivel || texto(*t, "CURSO") != curso)
      continue;
    AlumnoDtg a;
    a.Exped = texto(*t, "EXPED");
    a.Apellido1 = texto(*t, "APELLIDO1");
    a.Apellido2 = texto(*t, "APELLIDO2");
    a.Nombre = texto(*t, "NOMBRE");
    a.Curso = texto(*t, "CURSO");
    a.Grupo = texto(*t, "GRUPO");
    a.Opcion = texto(*t, "OPCION");
    a.Repite = t->field(u("REPITE"))->asBoolean();
    a.FeNac = t->field(u("FENAC"))->asDate();
    asignaturas->setRange(a.Exped, a.Exped);
    for (bool h = asignaturas->first() && !asignaturas->isEmpty(); h; h = asignaturas->next())
      a.Asignaturas.append({texto(*asignaturas, "ASIG"), texto(*asignaturas, "DIV")});
    grupos << a.Grupo;
    d.Alumnos.append(a);
  }
  d.Base = BaseGruposDtg(grupos);
  return d;
}

QString RutaDtg(const QString& elegido) {
  const QFileInfo f(elegido);
  if (elegido.trimmed().isEmpty() || f.fileName() == u("-"))
    throw core::UserError(QStringLiteral("Nombre de archivo erróneo"));
  if (f.suffix().isEmpty()) return elegido + u(".dtg");
  if (f.suffix().compare(u("dtg"), Qt::CaseInsensitive) != 0)
    throw core::UserError(QStringLiteral("Extensión de archivo erróneo"));
  return elegido;
}

QVector<RegistroDtg> LeerFicheroDtg(const QByteArray& fichero) {
  const core::UserError inadecuado(QStringLiteral("Archivo de datos inadecuado"));
  Lector l(fichero);
  if (!l.campo(0).startsWith(kFirma)) throw inadecuado;
  int n[6] = {};
  for (int& v : n) {
    bool ok = false;
    v = l.campo(0).toInt(&ok);
    if (!ok || v < 0) throw inadecuado;
  }
  l.campo(0);
  l.campo(0);
  const int asignaturas = n[0], cursos = n[1], plan = n[2], alumnos = n[3];
  const QChar baseGrupo = letra(n[4]), baseDivision = letra(n[5]);
  l.saltar(qint64(asignaturas) * 36 + qint64(cursos) * 68 + qint64(plan) * 79);
  // A file cut short is refused whole rather than read half.
  if (l.quedan() < qint64(alumnos) * 200) throw inadecuado;

  QVector<RegistroDtg> out;
  for (int i = 0; i < alumnos; ++i) {
    RegistroDtg r;
    r.Nombre = l.campo(51);
    l.campo(4);
    const int g = l.byte();
    r.Grupo = g == 0xFF ? u(" ") : QString(letra(g + codigo(baseGrupo)));
    l.saltar(4);
    for (int s = 0; s < kAsignaturasDtg; ++s) {
      const QString cod = l.campo(5).left(4);
      const int dv = l.byte();
      l.saltar(1);
      if (cod.isEmpty()) continue;
      r.Asignaturas.append({cod, dv == 0xFF ? u(" ") : QString(letra(dv + codigo(baseDivision)))});
    }
    out.append(r);
  }
  return out;
}

PartesNombre PartirNombreDtg(const QString& nombre) {
  PartesNombre p;
  const qsizetype c1 = nombre.indexOf(QLatin1Char(','));
  if (c1 < 0) {
    p.Apellido1 = nombre;
    return p;
  }
  p.Apellido1 = nombre.left(c1);
  const qsizetype c2 = nombre.indexOf(QLatin1Char(','), c1 + 1);
  if (c2 < 0) {
    p.Apellido2 = nombre.mid(c1 + 2);
    return p;
  }
  p.Apellido2 = nombre.mid(c1 + 2, c2 - c1 - 2);
  p.Nombre = nombre.mid(c2 + 2).left(50);
  return p;
}

int PlanDtg::alumnosQueCambian() const {
  int n = 0;
  for (const Cambio& c : Cambios)
    if (c.cambiaGrupo || c.divisiones > 0) ++n;
  return n;
}

PlanDtg PlanificarDtg(const data::Databases& bases, const QVector<RegistroDtg>& registros) {
  // Every pupil under the name the file would carry for it (cut as the file cuts it), so that a
  // long name still meets itself.
  QHash<QString, QStringList> porNombre;
  QHash<QString, QString> grupoDe;
  {
    auto t = abrir(bases, u("ALUMNOS"), u("EXPED"), true);
    for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next()) {
      const QString exped = texto(*t, "EXPED");
      const PartesNombre p = PartirNombreDtg(
          NombreDtg(texto(*t, "APELLIDO1"), texto(*t, "APELLIDO2"), texto(*t, "NOMBRE")));
      porNombre[claveNombre(p)] << exped;
      grupoDe[exped] = texto(*t, "GRUPO");
    }
  }
  auto asignaturas = abrir(bases, u("ALUMASG"), u("EXPED"), true);
  PlanDtg plan;
  for (const RegistroDtg& r : registros) {
    const QStringList expedientes = porNombre.value(claveNombre(PartirNombreDtg(r.Nombre)));
    if (expedientes.isEmpty()) {
      plan.SinCoincidencia << r.Nombre;
      continue;
    }
    if (expedientes.size() > 1) {
      plan.Ambiguos << r.Nombre;
      continue;
    }
    PlanDtg::Cambio c;
    c.Exped = expedientes.first();
    c.Grupo = r.Grupo;
    c.Asignaturas = r.Asignaturas;
    c.cambiaGrupo = grupoDe.value(c.Exped) != r.Grupo.trimmed();
    asignaturas->setRange(c.Exped, c.Exped);
    for (const auto& [cod, div] : r.Asignaturas) {
      for (bool h = asignaturas->first() && !asignaturas->isEmpty(); h; h = asignaturas->next()) {
        if (texto(*asignaturas, "ASIG") != cod) continue;
        if (texto(*asignaturas, "DIV") != div.trimmed()) ++c.divisiones;
        break;
      }
    }
    plan.Cambios.append(c);
  }
  return plan;
}

void AplicarDtg(const data::Databases& bases, const PlanDtg& plan) {
  auto alumnos = abrir(bases, u("ALUMNOS"), u("EXPED"), false);
  auto asignaturas = abrir(bases, u("ALUMASG"), u("EXPED"), false);
  for (const PlanDtg::Cambio& c : plan.Cambios) {
    if (!alumnos->findKey(c.Exped)) continue;
    if (c.cambiaGrupo) {
      alumnos->edit();
      alumnos->field(u("GRUPO"))->setValue(c.Grupo);
      // The group is part of the pupil's stored keys: listings and filters read those.
      common::EscribeClavesAlumno(*alumnos);
      alumnos->post();
    }
    asignaturas->setRange(c.Exped, c.Exped);
    for (const auto& [cod, div] : c.Asignaturas) {
      for (bool h = asignaturas->first() && !asignaturas->isEmpty(); h; h = asignaturas->next()) {
        if (texto(*asignaturas, "ASIG") != cod) continue;
        if (texto(*asignaturas, "DIV") != div.trimmed()) {
          asignaturas->edit();
          asignaturas->field(u("DIV"))->setValue(div);
          asignaturas->post();
        }
        break;
      }
    }
  }
}

QString ResumenDtg(const PlanDtg& plan) {
  QString s = QStringLiteral(
                  "Alumnos encontrados: %1 (con cambios: %2)\n"
                  "Alumnos no encontrados: %3\nAlumnos ambiguos (homónimos): %4")
                  .arg(plan.Cambios.size())
                  .arg(plan.alumnosQueCambian())
                  .arg(plan.SinCoincidencia.size())
                  .arg(plan.Ambiguos.size());
  constexpr int kMostrados = 15;
  auto lista = [&](const QString& titulo, const QStringList& nombres) {
    if (nombres.isEmpty()) return;
    s += u("\n\n") + titulo;
    for (int i = 0; i < nombres.size() && i < kMostrados; ++i) s += u("\n  ") + nombres[i];
    if (nombres.size() > kMostrados)
      s += QStringLiteral("\n  ... y %1 más").arg(nombres.size() - kMostrados);
  };
  lista(QStringLiteral("No encontrados (no se cambian):"), plan.SinCoincidencia);
  lista(QStringLiteral("Ambiguos (no se cambian):"), plan.Ambiguos);
  return s;
}

}  // namespace tav::exchange
