#include "exchange/ClavesWeb.h"

#include <sodium.h>

#include <memory>
#include <stdexcept>

#include "common/TableSchema.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"

namespace tav::exchange {

namespace {

using data::TableDataset;
using dbf::FieldDef;

QString L(const char* s) { return QString::fromLatin1(s); }
QString valor(const TableDataset& t, const char* campo) {
  return t.field(L(campo))->asString().trimmed();
}

}  // namespace

QString NuevoCodigoWeb(QSet<QString>& usados) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium no se pudo iniciar");
  for (;;) {
    QString codigo;
    for (int i = 0; i < kLongitudCodigoWeb; ++i)
      codigo += kAlfabetoCodigoWeb[randombytes_uniform(uint32_t(kAlfabetoCodigoWeb.size()))];
    if (!usados.contains(codigo)) {
      usados.insert(codigo);
      return codigo;
    }
  }
}

QSet<QString> CodigosWebEnUso(const data::Databases& bases) {
  QSet<QString> usados;
  std::unique_ptr<TableDataset> t(
      TableDataset::openOn(&bases, nullptr, data::kTavDatos, L("ALUMNOS"), {}, {.readOnly = true}));
  for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next())
    for (const char* campo : {"P_INTERNET", "M_INTERNET", "F_INTERNET"})
      if (const QString c = valor(*t, campo).toUpper(); !c.isEmpty()) usados.insert(c);
  return usados;
}

void AsignarCodigosWeb(TableDataset& alumnos, const OpcionesCodigosWeb& o, QSet<QString>& usados) {
  const struct {
    const char* codigo;
    const char* dni;
  } campos[] = {{"P_INTERNET", "DNIPADRE"}, {"M_INTERNET", "DNIMADRE"}, {"F_INTERNET", nullptr}};
  alumnos.edit();
  for (const auto& c : campos) {
    if (!o.reemplazar && !valor(alumnos, c.codigo).isEmpty()) continue;
    QString nuevo = c.dni && o.usarDni ? valor(alumnos, c.dni).left(kLongitudCodigoWeb) : QString();
    if (nuevo.isEmpty()) nuevo = NuevoCodigoWeb(usados);
    alumnos.field(L(c.codigo))->setValue(nuevo);
  }
  alumnos.post();
}

int AsignarCodigosWebATodos(TableDataset& alumnos, const OpcionesCodigosWeb& o,
                            QSet<QString>& usados) {
  int n = 0;
  for (bool hay = alumnos.first() && !alumnos.isEmpty(); hay; hay = alumnos.next()) {
    AsignarCodigosWeb(alumnos, o, usados);
    ++n;
  }
  return n;
}

void PrepararImpresionCodigosWeb(const data::Databases& bases, TableDataset& alumnos,
                                 bool soloActual, const SeleccionCodigosWeb& s) {
  auto tag = [](const char* campo) { return common::makeTag(L(campo), L(campo), false, false); };
  // Field of TempWeb1, its width and how it is filled from the pupil's record.
  struct Campo {
    const char* nombre;
    int ancho;
    QStringList origen;  // fields joined by " " (one field: copied)
  };
  const QList<Campo> campos = {
      {"EXPED", 6, {L("EXPED")}},
      {"AAN", 50, {L("APELLIDO1"), L("APELLIDO2"), L("NOMBRE")}},
      {"SEXO", 1, {L("SEXO")}},
      {"TURNO", 1, {L("TURNO")}},
      {"NIVEL", 5, {L("NIVEL")}},
      {"CURSO", 3, {L("CURSO")}},
      {"GRUPO", 2, {L("GRUPO")}},
      {"TNCG", 11, {L("TNCG")}},
      {"TNCGAAN", 61, {L("TNCGAAN")}},
      {"CORREONOM", 40, {L("CORREONOM")}},
      {"CORREOSEXO", 1, {L("CORREOSEXO")}},
      {"CORREODOM", 40, {L("CORREODOM")}},
      {"CORREOLOC", 30, {L("CORREOLOC")}},
      {"CORREOCP", 5, {L("CORREOCP")}},
      {"P_INTERNET", 10, {L("P_INTERNET")}},
      {"M_INTERNET", 10, {L("M_INTERNET")}},
      {"F_INTERNET", 10, {L("F_INTERNET")}},
      {"PADRE", 40, {L("NOMPADRE"), L("APELLPADRE")}},
      {"P_DIREC", 40, {L("P_DIREC")}},
      {"P_LOCAL", 40, {L("P_LOCAL")}},
      {"P_PROV", 30, {L("P_PROV")}},
      {"P_CP", 5, {L("P_CP")}},
      {"MADRE", 40, {L("NOMMADRE"), L("APELLMADRE")}},
      {"M_DIREC", 40, {L("M_DIREC")}},
      {"M_LOCAL", 40, {L("M_LOCAL")}},
      {"M_PROV", 30, {L("M_PROV")}},
      {"M_CP", 5, {L("M_CP")}},
      {"FAMILIAR", 40, {L("NOMFAM"), L("APELLFAM")}},
      {"F_SEXO", 1, {L("F_SEXO")}},
      {"F_DIREC", 40, {L("DIRECCION")}},
      {"F_LOCAL", 40, {L("LOCALIDAD")}},
      {"F_PROV", 30, {L("PROVINCIA")}},
      {"F_CP", 5, {L("CP")}},
  };
  QVector<FieldDef> defs;
  for (const Campo& c : campos) defs << FieldDef::C(L(c.nombre), c.ancho);
  data::createScratchTable(bases, data::kTavTerminal, L("TempWeb1"), defs,
                           {tag("AAN"), tag("TNCGAAN"), tag("TNCG")});
  std::unique_ptr<TableDataset> temp(
      TableDataset::openOn(&bases, nullptr, data::kTavTerminal, L("TempWeb1")));
  auto copiar = [&] {
    temp->append();
    for (const Campo& c : campos) {
      QString v;
      if (QLatin1String(c.nombre) == QLatin1String("AAN")) {
        v = alumnos.field(L("APELLIDO1"))->asString().trimmed() + QLatin1Char(' ') +
            alumnos.field(L("APELLIDO2"))->asString().trimmed() + QStringLiteral(", ") +
            alumnos.field(L("NOMBRE"))->asString().trimmed();
      } else if (c.origen.size() == 2) {
        v = alumnos.field(c.origen[0])->asString().trimmed() + QLatin1Char(' ') +
            alumnos.field(c.origen[1])->asString().trimmed();
      } else {
        v = alumnos.field(c.origen[0])->asString();
      }
      temp->field(L(c.nombre))->setValue(v.left(c.ancho));
    }
    temp->post();
  };
  if (soloActual) {
    if (!alumnos.isEmpty()) copiar();
  } else {
    const std::uint32_t donde = alumnos.bookmark();
    for (bool hay = alumnos.first() && !alumnos.isEmpty(); hay; hay = alumnos.next())
      if (valor(alumnos, "BAJA").isEmpty()) copiar();
    if (donde) alumnos.gotoBookmark(donde);
  }
  temp.reset();

  data::createScratchTable(
      bases, data::kTavTerminal, L("TempWeb0"),
      {FieldDef::C(L("TITULO"), 50), FieldDef::C(L("TURNO"), 1), FieldDef::C(L("NIVEL"), 5),
       FieldDef::C(L("CURSO"), 3), FieldDef::C(L("GRUPO"), 2)},
      {});
  std::unique_ptr<TableDataset> cab(
      TableDataset::openOn(&bases, nullptr, data::kTavTerminal, L("TempWeb0")));
  cab->append();
  cab->field(L("TURNO"))->setValue(s.turno);
  cab->field(L("NIVEL"))->setValue(s.nivel);
  cab->field(L("CURSO"))->setValue(s.curso);
  cab->field(L("GRUPO"))->setValue(s.grupo);
  cab->post();
}

}  // namespace tav::exchange
