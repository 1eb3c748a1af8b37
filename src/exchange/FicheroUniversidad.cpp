#include "exchange/FicheroUniversidad.h"

#include <QDir>
#include <QHash>
#include <cmath>

#include "common/Clipper.h"
#include "common/TableSchema.h"
#include "core/CodePage.h"
#include "core/Files.h"
#include "core/PrivateFiles.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Types.h"

namespace tav::exchange {

namespace {

using dbf::FieldDef;

// Exactly `ancho` characters: a longer value is cut, a shorter one filled with blanks on the
// right. The university reads the line by position, so no field may move the ones after it.
QString Campo(const QString& valor, int ancho) {
  return valor.left(ancho).leftJustified(ancho, QLatin1Char(' '));
}

// ddmmyyyy; blanks for a pupil without a birth date (a date the university would take as real).
QString Fecha(const QDate& d) {
  return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString(8, QLatin1Char(' '));
}

// Whether the comma list holds the letter as one of its entries.
bool EnLista(const QString& lista, const QString& letra) {
  if (letra.trimmed().isEmpty()) return false;
  for (const QString& e : lista.split(QLatin1Char(',')))
    if (e.trimmed().compare(letra.trimmed(), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

QVector<FieldDef> CamposBacUni() {
  return {FieldDef::C(QStringLiteral("APELLIDO1"), 20),
          FieldDef::C(QStringLiteral("APELLIDO2"), 20),
          FieldDef::C(QStringLiteral("NOMBRE"), 24),
          FieldDef::C(QStringLiteral("SEXO"), 1),
          FieldDef::C(QStringLiteral("DNI"), 11),
          FieldDef::D(QStringLiteral("FECHA_NAC")),
          FieldDef::C(QStringLiteral("LUGAR_NAC"), 30),
          FieldDef::N(QStringLiteral("PROV_NAC"), 4),
          FieldDef::C(QStringLiteral("CALLE"), 40),
          FieldDef::C(QStringLiteral("LOCALIDAD"), 30),
          FieldDef::C(QStringLiteral("PROVINCIA"), 15),
          FieldDef::C(QStringLiteral("C_POSTAL"), 5),
          FieldDef::C(QStringLiteral("TELEFONO"), 12),
          FieldDef::C(QStringLiteral("NOM_PADRE"), 20),
          FieldDef::C(QStringLiteral("NOM_MADRE"), 20),
          FieldDef::C(QStringLiteral("IDIOMA"), 2),
          FieldDef::C(QStringLiteral("MODALIDAD"), 2),
          FieldDef::C(QStringLiteral("NUS"), 12),
          FieldDef{QStringLiteral("NOTA1"), dbf::FieldType::Float, 8, 3},
          FieldDef::N(QStringLiteral("NUMASIG1"), 4),
          FieldDef{QStringLiteral("NOTA2"), dbf::FieldType::Float, 8, 3},
          FieldDef::N(QStringLiteral("NUMASIG2"), 4),
          FieldDef{QStringLiteral("NOTAGLOBAL"), dbf::FieldType::Float, 8, 3}};
}

void CrearTablaBAC(const data::Databases& bases) {
  data::createScratchTable(
      bases, data::kTavTerminal, kTablaBacUni, CamposBacUni(),
      {common::makeTag(QStringLiteral("APELLIDO1"), QStringLiteral("APELLIDO1"), false, false)});
}

bool ExisteTablaBAC(const data::Databases& bases) {
  const QDir carpeta(bases.folderFor(data::kTavTerminal));
  auto existe = [&](const QString& ext) {
    for (const QString& f : carpeta.entryList(QDir::Files))
      if (f.compare(kTablaBacUni + ext, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  return existe(QStringLiteral(".DBF")) && existe(QStringLiteral(".MDX"));
}

QString CodigoModalidad(const ParametrosBacUni& p, const QString& opcion) {
  struct Prueba {
    const QString* lista;
    const char* codigo;
  };
  QList<Prueba> pruebas;
  if (p.Comunidad == kCantabria)
    pruebas = {{&p.OpcCN2, "01"}, {&p.OpcTE2, "02"}, {&p.OpcCS2, "03"}, {&p.OpcAR2, "04"}};
  else if (p.Comunidad == kMurcia)
    pruebas = {{&p.OpcTecnica, "A"},
               {&p.OpcSalud, "B"},
               {&p.OpcSociales, "C"},
               {&p.OpcHumanidades, "D"},
               {&p.OpcArtes, "E"}};
  for (const Prueba& prueba : pruebas)
    if (EnLista(*prueba.lista, opcion)) return QString::fromLatin1(prueba.codigo);
  return {};
}

MediaSegundo CalculaNotaMedia(const data::Databases& bases, const QString& exped,
                              const QString& nivel, const QString& curso) {
  QHash<QString, double> valores;  // grade codes of the level, upper case
  {
    auto notas =
        data::openTable(bases, data::kTavDatos, QStringLiteral("NOTAS"), QStringLiteral("NIVEL"));
    for (data::TableDataset& n : data::walk(*notas, QStringLiteral("NIVEL"), nivel))
      if (data::text(n, QStringLiteral("TIPO")) == QLatin1String("1"))
        valores.insert(data::text(n, QStringLiteral("CLAVE")).toUpper(),
                       n.field(QStringLiteral("VALOR"))->asFloat());
  }
  const QString eval =
      common::Clipper::EvalKeyByType(bases, data::kTavDatos, nivel, QStringLiteral("O"));
  MediaSegundo r;
  if (eval.isEmpty()) return r;
  auto alumnot = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOT"),
                                 QStringLiteral("EXPEDEVAL"));
  auto asigcur = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                 QStringLiteral("NIVCURASIG"));
  float suma = 0;  // single precision, as the average always was
  for (data::TableDataset& a :
       data::walk(*alumnot, QStringLiteral("EXPEDEVAL"), exped.leftJustified(6) + eval)) {
    const QString asig = data::text(a, QStringLiteral("ASIG"));
    if (!asigcur->findKey(nivel.trimmed() + curso.trimmed() + asig.trimmed())) continue;
    if (!asigcur->field(QStringLiteral("PUNTUA"))->asBoolean()) continue;
    const auto v = valores.constFind(data::text(a, QStringLiteral("NOT1")).toUpper());
    if (v == valores.constEnd()) continue;
    suma += float(*v);
    ++r.Asignaturas;
  }
  if (r.Asignaturas > 0) r.Media = double(suma) / r.Asignaturas;
  return r;
}

int ElaborarBacUni(const data::Databases& bases, const ParametrosBacUni& p) {
  CrearTablaBAC(bases);
  auto bac = data::openTable(bases, data::kTavTerminal, kTablaBacUni, QStringLiteral("APELLIDO1"),
                             data::Access::Writable);
  auto alumnos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("NIVEL"));
  // The course chosen is a value, never a piece of filter text.
  alumnos->setFilter(data::Condition::equal(QStringLiteral("CURSO"), p.Curso.trimmed()));
  auto asignaturas =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));
  auto provincias = data::openTable(bases, data::kTavDatos, QStringLiteral("PROVIN"),
                                    QStringLiteral("PROVINCIA"));
  const QList<std::pair<const QString*, const char*>> idiomas = {
      {&p.AsigIN, "IN"}, {&p.AsigFR, "FR"}, {&p.AsigAL, "AL"}, {&p.AsigIT, "IT"}};
  int filas = 0;
  for (bool hay = alumnos->first(); hay && !alumnos->eof(); hay = alumnos->next()) {
    auto texto = [&](const char* campo) {
      return data::text(*alumnos, QString::fromLatin1(campo));
    };
    const QString nivel = texto("NIVEL");
    // The level as the set-up spells it: the grade codes, evaluations and subjects of the level
    // are keyed by that spelling, whatever case the pupil's record was typed in.
    QString nivelBach;
    for (const QString& n : p.Niveles)
      if (n.trimmed().compare(nivel, Qt::CaseInsensitive) == 0) nivelBach = n.trimmed();
    if (nivelBach.isEmpty()) continue;
    const QString exped = texto("EXPED");

    QString idioma;
    for (data::TableDataset& a : data::walk(*asignaturas, QStringLiteral("EXPED"), exped)) {
      const QString asig = data::text(a, QStringLiteral("ASIG"));
      for (const auto& [codigo, id] : idiomas)
        if (!codigo->trimmed().isEmpty() && asig == codigo->trimmed())
          idioma = QString::fromLatin1(id);
    }
    std::optional<int> provNac;
    const QString provincia = texto("PROVNATDE");
    if (!provincia.isEmpty() && provincias->findKey(provincia) &&
        !provincias->field(QStringLiteral("CODIGO"))->isNull())
      provNac = provincias->field(QStringLiteral("CODIGO"))->asInteger();

    const double num6 = alumnos->field(QStringLiteral("NUM6"))->asFloat();
    const int num7 = int(alumnos->field(QStringLiteral("NUM7"))->asFloat());
    const MediaSegundo segundo = CalculaNotaMedia(bases, exped, nivelBach, texto("CURSO"));

    bac->append();
    auto pon = [&](const char* campo, const QVariant& valor) {
      data::Field* f = bac->field(QString::fromLatin1(campo));
      // Pupil fields wider than the table's are cut to it, as the table holds them.
      if (valor.typeId() == QMetaType::QString)
        f->setValue(valor.toString().left(f->size()));
      else
        f->setValue(valor);
    };
    pon("APELLIDO1", texto("APELLIDO1"));
    pon("APELLIDO2", texto("APELLIDO2"));
    pon("NOMBRE", texto("NOMBRE"));
    pon("SEXO", texto("SEXO") == QLatin1String("H") ? QStringLiteral("V") : QStringLiteral("M"));
    pon("DNI", texto("DNI"));
    pon("FECHA_NAC", alumnos->field(QStringLiteral("FENAC"))->value());
    pon("LUGAR_NAC", texto("NATDE"));
    pon("PROV_NAC", provNac ? QVariant(*provNac) : QVariant());
    pon("CALLE", texto("DIRECCION"));
    pon("LOCALIDAD", texto("LOCALIDAD"));
    pon("C_POSTAL", texto("CP"));
    pon("TELEFONO", texto("TELEFONO"));
    pon("NOM_PADRE", texto("NOMPADRE"));
    pon("NOM_MADRE", texto("NOMMADRE"));
    pon("IDIOMA", idioma);
    pon("MODALIDAD", CodigoModalidad(p, texto("OPCION")));
    pon("NUS", texto("NUMSS"));
    pon("NOTA1", num6 >= 5.0 ? QVariant(num6) : QVariant());
    pon("NUMASIG1", num7);
    pon("NOTA2", segundo.Media >= 5.0 ? QVariant(segundo.Media) : QVariant());
    pon("NUMASIG2", segundo.Asignaturas);
    if (num7 + segundo.Asignaturas > 0 && segundo.Media >= 5.0 && num6 >= 5.0)
      pon("NOTAGLOBAL",
          (num7 * num6 + segundo.Asignaturas * segundo.Media) / (num7 + segundo.Asignaturas));
    bac->post();
    ++filas;
  }
  return filas;
}

FilaUniversidad LeerFilaUniversidad(const data::TableDataset& bac) {
  auto texto = [&](const char* campo) { return data::text(bac, QString::fromLatin1(campo)); };
  FilaUniversidad f;
  f.Apellido1 = texto("APELLIDO1");
  f.Apellido2 = texto("APELLIDO2");
  f.Nombre = texto("NOMBRE");
  f.Sexo = texto("SEXO");
  f.Dni = texto("DNI");
  f.FechaNac = bac.field(QStringLiteral("FECHA_NAC"))->asDate();
  f.LugarNac = texto("LUGAR_NAC");
  if (!bac.field(QStringLiteral("PROV_NAC"))->isNull())
    f.ProvNac = bac.field(QStringLiteral("PROV_NAC"))->asInteger();
  f.Calle = texto("CALLE");
  f.Localidad = texto("LOCALIDAD");
  f.Provincia = texto("PROVINCIA");
  f.CPostal = texto("C_POSTAL");
  f.Telefono = texto("TELEFONO");
  f.NomPadre = texto("NOM_PADRE");
  f.NomMadre = texto("NOM_MADRE");
  f.Idioma = texto("IDIOMA");
  f.Modalidad = texto("MODALIDAD");
  f.Nus = texto("NUS");
  if (!bac.field(QStringLiteral("NOTAGLOBAL"))->isNull())
    f.NotaGlobal = bac.field(QStringLiteral("NOTAGLOBAL"))->asFloat();
  return f;
}

QString LineaCantabria(const FilaUniversidad& f) {
  static const QHash<QString, QString> idioma = {{QStringLiteral("IN"), QStringLiteral("I")},
                                                 {QStringLiteral("FR"), QStringLiteral("F")},
                                                 {QStringLiteral("AL"), QStringLiteral("A")},
                                                 {QStringLiteral("IT"), QStringLiteral("T")}};
  // The widths the university gives add to 242 against the 241 of its line. The identity number
  // is the field cut by one: 10 characters hold any DNI or NIE (9), the width the Murcia layout
  // gives it too, whereas every other field either carries data up to its width (the social
  // security number has 12 digits) or is a code of fixed length.
  QString provincia = f.ProvNac ? QString::number(*f.ProvNac) : QString();
  provincia = provincia.rightJustified(2, QLatin1Char('0'));
  return Campo(f.Apellido1, 20) + Campo(f.Apellido2, 20) + Campo(f.Nombre, 24) + Campo(f.Sexo, 1) +
         Campo(f.Dni, 10) + Fecha(f.FechaNac) + Campo(f.LugarNac, 30) + Campo(provincia, 2) +
         Campo(f.Calle, 24) + Campo(f.Localidad, 30) + Campo(f.CPostal, 5) + Campo(f.Telefono, 12) +
         Campo(f.NomPadre, 20) + Campo(f.NomMadre, 20) + Campo(idioma.value(f.Idioma), 1) +
         Campo(f.Modalidad, 2) + Campo(f.Nus, 12);
}

QString LineaMurcia(const FilaUniversidad& f) {
  static const QHash<QString, QString> idioma = {{QStringLiteral("IN"), QStringLiteral("24")},
                                                 {QStringLiteral("FR"), QStringLiteral("25")},
                                                 {QStringLiteral("AL"), QStringLiteral("26")},
                                                 {QStringLiteral("IT"), QStringLiteral("27")}};
  // Two decimals with the Spanish decimal comma whatever the machine's settings: the university
  // reads one layout, not the locale of the office that wrote it.
  const double nota = std::round(f.NotaGlobal.value_or(0.0) * 100.0) / 100.0;
  QString global = QString::number(nota, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
  global = global.rightJustified(5, QLatin1Char('0'));
  return Campo(f.Dni, 10) + Campo(f.Nombre, 30) +
         Campo(f.Apellido1.trimmed() + QLatin1Char(' ') + f.Apellido2.trimmed(), 50) +
         Campo(f.Calle, 50) + Campo(f.Localidad, 60) + Campo(f.Provincia, 60) +
         Campo(f.CPostal, 5) + Fecha(f.FechaNac) + Campo(f.Telefono, 9) + Campo(f.Sexo, 1) +
         Campo(global, 5) + Campo(idioma.value(f.Idioma), 2) + Campo(f.Modalidad, 1);
}

QByteArray FicheroUniversidad(const QString& comunidad, const QList<FilaUniversidad>& filas) {
  const QString finLinea = QStringLiteral("\r\n");
  QString texto = QStringLiteral("Alumnos 2º Bachillerato") + finLinea;
  if (comunidad == kCantabria || comunidad == kMurcia)
    for (const FilaUniversidad& f : filas)
      texto += (comunidad == kCantabria ? LineaCantabria(f) : LineaMurcia(f)) + finLinea;
  return core::encode(core::CodePage::Cp1252, texto);
}

QList<FilaUniversidad> FilasBacUni(const data::Databases& bases) {
  QList<FilaUniversidad> filas;
  auto bac = data::openTable(bases, data::kTavTerminal, kTablaBacUni, QStringLiteral("APELLIDO1"));
  for (bool hay = bac->first(); hay && !bac->eof(); hay = bac->next())
    filas << LeerFilaUniversidad(*bac);
  return filas;
}

QString EscribeFicheroUniversidad(const QString& carpeta, const QByteArray& bytes) {
  const QString ruta = QDir(carpeta).filePath(kFicheroBacUni);
  // Written beside the file under a temporary name and renamed when whole: the university never
  // gets half a file, and a failure leaves any earlier one as it was. The pupils' personal data:
  // readable by the user who wrote it, not by every local user.
  core::writePrivateFile(ruta, bytes);
  return ruta;
}

}  // namespace tav::exchange
