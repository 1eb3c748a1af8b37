// The report templates the main menu runs by name: each one ships in the program folder and reads
// as a template, and the two general listings of "Alumnos › Informes" print, from the
// demonstration school, every pupil who attends (and no withdrawn one) with the values of the
// pupil's record, the parents' names, documents and telephones.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSet>
#include <functional>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "common/Listados.h"
#include "core/Files.h"
#include "report/Renderer.h"
#include "report/TemplateXml.h"
#include "shell/MenuDatos.h"
#include "shell/TPrincipal.h"

using namespace tav::shell;

namespace {

// Every template an entry of the menu file runs, headings and popups alike.
QStringList plantillasDelMenu() {
  QStringList r;
  std::function<void(const QList<NodoMenu>&)> recorrer = [&](const QList<NodoMenu>& nodos) {
    for (const NodoMenu& n : nodos) {
      if (n.clase == NodoMenu::Clase::Item && n.entrada.tipo == Entrada::Tipo::Plantilla)
        r << n.entrada.destino;
      recorrer(n.hijos);
    }
  };
  recorrer(MenuDelPrograma().cabeceras);
  recorrer(MenuDelPrograma().popups);
  r.removeDuplicates();
  return r;
}

TEST(PlantillasDelMenu, EveryTemplateTheMenuRunsShipsAndReads) {
  const QStringList plantillas = plantillasDelMenu();
  ASSERT_TRUE(plantillas.contains("Gral_Alu.TLA") && plantillas.contains("Gral_Pad.TLA"))
      << plantillas.join(' ').toStdString();
  const QDir programa(tavtest::sourceDir() + "/resources/programa");
  for (const QString& p : plantillas) {
    const QString fichero = tav::core::findFileNoCase(programa.filePath(p));
    ASSERT_FALSE(fichero.isEmpty()) << "no se entrega: " << p.toStdString();
    QString error;
    EXPECT_TRUE(tav::report::readTemplate(fichero, &error).has_value())
        << p.toStdString() << ": " << error.toStdString();
  }
}

class ListadosGenerales : public tavtest::EscuelaDemoTest {
 protected:
  // What the menu item runs, as the main window of the school offers it: enabled because the
  // template is in the program folder, titled as the item reads; then its pages, with a picture
  // of the first one.
  tav::report::Document imprimir(const QString& caption, const QString& plantilla) {
    TPrincipal w(raiz());
    w.PathPrograma = p().PathPrograma;
    w.ConstruirLanzador();
    w.Registrar([](tav::common::RegistroFormularios&) {});
    auto& servicios = tavtest::ServiciosGrabados::en(w);
    QList<QAction*> entradas;
    for (QAction* a : w.findChildren<QAction*>())
      if (a->text() == caption && !a->menu()) entradas << a;
    EXPECT_EQ(entradas.size(), 2) << "the item of «Informes» and the popup's";
    for (QAction* a : entradas) {
      EXPECT_TRUE(a->isEnabled()) << caption.toStdString();
      w.Ejecutar(a);
    }
    EXPECT_EQ(servicios.informes, QStringList({plantilla, plantilla}));
    EXPECT_EQ(servicios.titulosInformes.value(0), QString(caption).remove('&'));

    const auto doc = tav::common::GeneraInforme(p(), p().PathPrograma + plantilla);
    EXPECT_GT(doc.pageCount(), 1);
    if (doc.pageCount() > 0) {
      const QImage pagina = tav::report::renderPageImage(doc, 0, 90);
      QDir().mkpath(tavtest::binaryDir() + "/screenshots");
      pagina.save(tavtest::binaryDir() +
                  QStringLiteral("/screenshots/listados_%1.png").arg(plantilla));
    }
    return doc;
  }

  // The texts of every page, in order, blank ones left out.
  static QStringList textos(const tav::report::Document& doc) {
    QStringList r;
    for (const auto& pagina : doc.pages)
      for (const QString& t : pagina.texts())
        if (!t.trimmed().isEmpty()) r << t.trimmed();
    return r;
  }

  static QString texto(const QVariantMap& fila, const char* campo) {
    return fila.value(QLatin1String(campo)).toString().trimmed();
  }
  static QString nombreAlumno(const QVariantMap& a) {
    return texto(a, "APELLIDO1") + ' ' + texto(a, "APELLIDO2") + ", " + texto(a, "NOMBRE");
  }
  static QString nombrePersona(const QVariantMap& a, const char* nombre, const char* apellidos) {
    return (texto(a, nombre) + ' ' + texto(a, apellidos)).trimmed();
  }

  // The pupils who attend and those withdrawn, by record number.
  void alumnos(QMap<QString, QVariantMap>& asisten, QSet<QString>& bajas) {
    for (const auto& a : tabla("ALUMNOS"))
      if (texto(a, "BAJA").isEmpty())
        asisten.insert(texto(a, "EXPED"), a);
      else
        bajas << nombreAlumno(a);
    ASSERT_GT(asisten.size(), 300);
    ASSERT_FALSE(bajas.isEmpty()) << "the demonstration has withdrawn pupils";
  }

  // The rows printed: after each text that is an attending pupil's `clave` (record number or
  // name), the texts of the row, compared with `fila` of that pupil (its blank values left out,
  // as the page leaves them). Each pupil once, the groups one after the other.
  void comprobarFilas(const QStringList& t, const QMap<QString, QVariantMap>& asisten,
                      const std::function<QString(const QVariantMap&)>& clave,
                      const std::function<QStringList(const QVariantMap&)>& fila) {
    QMap<QString, QString> porClave;
    for (auto it = asisten.begin(); it != asisten.end(); ++it) porClave.insert(clave(*it), it.key());
    QSet<QString> vistos;
    QStringList grupos;
    for (qsizetype i = 0; i < t.size(); ++i) {
      const auto it = porClave.constFind(t[i]);
      if (it == porClave.constEnd()) continue;
      const QVariantMap& a = asisten[*it];
      SCOPED_TRACE(it->toStdString());
      EXPECT_FALSE(vistos.contains(*it)) << "twice";
      vistos << *it;
      QStringList esperada = fila(a);
      esperada.removeAll(QString());
      EXPECT_EQ(t.mid(i + 1, esperada.size()), esperada);
      const QString grupo = texto(a, "TNCG");
      if (grupos.isEmpty() || grupos.last() != grupo) {
        EXPECT_FALSE(grupos.contains(grupo)) << "group printed in two places: " << grupo.toStdString();
        grupos << grupo;
      }
    }
    EXPECT_EQ(vistos.size(), asisten.size());
    EXPECT_TRUE(t.contains(QStringLiteral("Total: %1 alumnos").arg(asisten.size())));
  }
};

TEST_F(ListadosGenerales, ThePupilsListingPrintsEveryAttendingPupilWithTheRecordsValues) {
  QMap<QString, QVariantMap> asisten;
  QSet<QString> bajas;
  alumnos(asisten, bajas);
  const QStringList t = textos(imprimir(QStringLiteral("General de &Alumnos"), "Gral_Alu.TLA"));
  ASSERT_FALSE(t.isEmpty());
  EXPECT_TRUE(t.contains("Relación General de Alumnos"));
  for (const QString& b : bajas) EXPECT_FALSE(t.contains(b)) << "withdrawn: " << b.toStdString();
  const QVariantMap& uno = asisten.first();
  EXPECT_TRUE(t.contains(QStringLiteral("Turno: %1   Nivel: %2   Curso: %3   Grupo: %4")
                             .arg(texto(uno, "TURNO"), texto(uno, "NIVEL"), texto(uno, "CURSO"),
                                  texto(uno, "GRUPO"))));
  comprobarFilas(
      t, asisten, [](const QVariantMap& a) { return texto(a, "EXPED"); },
      [](const QVariantMap& a) {
        return QStringList{nombreAlumno(a), texto(a, "SEXO"),
                           a.value("FENAC").toDate().toString("dd/MM/yyyy"), texto(a, "DNI")};
      });
  // The home address, with its number, floor and door.
  const QString calle = texto(uno, "DIRECCION");
  EXPECT_TRUE(std::any_of(t.begin(), t.end(), [&](const QString& s) {
    return s.contains(calle) && s.contains(texto(uno, "NUM_VIA")) &&
           s.endsWith(texto(uno, "PUERTA"));
  })) << calle.toStdString();
}

TEST_F(ListadosGenerales, TheParentsListingPrintsBothParentsOfEveryAttendingPupil) {
  QMap<QString, QVariantMap> asisten;
  QSet<QString> bajas;
  alumnos(asisten, bajas);
  const QStringList t =
      textos(imprimir(QStringLiteral("General &Padres/Madres"), "Gral_Pad.TLA"));
  ASSERT_FALSE(t.isEmpty());
  EXPECT_TRUE(t.contains("Relación General de Padres y Madres"));
  for (const QString& b : bajas) EXPECT_FALSE(t.contains(b)) << "withdrawn: " << b.toStdString();
  comprobarFilas(t, asisten, nombreAlumno, [](const QVariantMap& a) {
    return QStringList{nombrePersona(a, "NOMPADRE", "APELLPADRE"), texto(a, "DNIPADRE"),
                       texto(a, "TFNOPADRE"),  nombrePersona(a, "NOMMADRE", "APELLMADRE"),
                       texto(a, "DNIMADRE"),   texto(a, "TFNOMADRE"),
                       texto(a, "TELEFONO")};
  });
}

}  // namespace
