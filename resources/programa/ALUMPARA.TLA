<?xml version="1.0" encoding="UTF-8"?>
<report name="ALUMPARA.TLA" source="Alumnos" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Cab" database="TavTerminal" table="TempAPa2"/>
  <dataset name="Alumnos" database="TavTerminal" table="TempAPar" tag="TNCGAAN"/>
  <band kind="pageHeader" height="38">
    <field x="0" y="0" width="125" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="125" y="0.5" width="55" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="9" width="180" height="8" text="Transporte Escolar. Alumnos de una parada" size="14" bold="true" align="center"/>
    <expression x="0" y="19" width="120" height="5" text="'Ruta ' + ALLTRIM(STR(Cab.ID_RUTA)) + ': ' + ALLTRIM(Cab.RUTA)" size="10" bold="true"/>
    <expression x="120" y="19" width="60" height="5" text="ALLTRIM(Cab.TURNO) + ' - ' + ALLTRIM(Cab.IDAVUELTA)" size="10" bold="true" align="right"/>
    <expression x="0" y="25" width="120" height="5" text="'Parada: ' + ALLTRIM(Cab.PARADA)" size="10"/>
    <expression x="120" y="25" width="60" height="5" text="'Ida ' + ALLTRIM(Cab.HORA_IDA) + '   Vuelta ' + ALLTRIM(Cab.HORA_VUELT)" size="9" align="right"/>
    <label x="0" y="32" width="8" height="4.5" text="T." size="8" bold="true"/>
    <label x="8" y="32" width="14" height="4.5" text="Nivel" size="8" bold="true"/>
    <label x="22" y="32" width="10" height="4.5" text="Cur." size="8" bold="true"/>
    <label x="32" y="32" width="10" height="4.5" text="Gr." size="8" bold="true"/>
    <label x="42" y="32" width="138" height="4.5" text="Alumno/a" size="8" bold="true"/>
    <line x="0" y="37" width="180" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="5">
    <field x="0" y="0.3" width="8" height="4.5" text="TURNO" size="9"/>
    <field x="8" y="0.3" width="14" height="4.5" text="NIVEL" size="9"/>
    <field x="22" y="0.3" width="10" height="4.5" text="CURSO" size="9"/>
    <field x="32" y="0.3" width="10" height="4.5" text="GRUPO" size="9"/>
    <field x="42" y="0.3" width="138" height="4.5" text="NOMBRE" size="9"/>
  </band>
  <band kind="summary" height="10">
    <line x="0" y="1" width="180" height="0" penWidth="0.2"/>
    <expression x="0" y="3" width="180" height="5" size="9" bold="true" text="'Total de alumnos: ' + ALLTRIM(STR(COUNT()))"/>
  </band>
  <band kind="pageFooter" height="8">
    <line x="0" y="1" width="180" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="180" height="5" size="8" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
