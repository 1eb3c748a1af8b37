<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_Clav.TLA" source="Alumnos" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Cab" database="TavTerminal" table="TempWeb0"/>
  <dataset name="Alumnos" database="TavTerminal" table="TempWeb1" tag="TNCGAAN"/>
  <band kind="pageHeader" height="32">
    <field x="0" y="0" width="125" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="125" y="0.5" width="55" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="9" width="180" height="8" text="Claves de acceso a la Web del Centro" size="14" bold="true" align="center"/>
    <expression x="0" y="19" width="180" height="5" text="'Turno: ' + ALLTRIM(Cab.TURNO) + '   Nivel: ' + ALLTRIM(Cab.NIVEL) + '   Curso: ' + ALLTRIM(Cab.CURSO) + '   Grupo: ' + ALLTRIM(Cab.GRUPO)" size="9"/>
    <label x="0" y="26" width="14" height="4.5" text="Exped." size="8" bold="true"/>
    <label x="14" y="26" width="26" height="4.5" text="Curso" size="8" bold="true"/>
    <label x="40" y="26" width="74" height="4.5" text="Alumno/a" size="8" bold="true"/>
    <label x="114" y="26" width="22" height="4.5" text="Clave 1" size="8" bold="true"/>
    <label x="136" y="26" width="22" height="4.5" text="Clave 2" size="8" bold="true"/>
    <label x="158" y="26" width="22" height="4.5" text="Clave 3" size="8" bold="true"/>
    <line x="0" y="31" width="180" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="5">
    <field x="0" y="0.3" width="14" height="4.5" text="EXPED" size="9"/>
    <expression x="14" y="0.3" width="26" height="4.5" text="ALLTRIM(TURNO) + ' ' + ALLTRIM(NIVEL) + ' ' + ALLTRIM(CURSO) + ' ' + ALLTRIM(GRUPO)" size="9"/>
    <field x="40" y="0.3" width="74" height="4.5" text="AAN" size="9" clip="true"/>
    <field x="114" y="0.3" width="22" height="4.5" text="P_INTERNET" size="9" family="Courier New"/>
    <field x="136" y="0.3" width="22" height="4.5" text="M_INTERNET" size="9" family="Courier New"/>
    <field x="158" y="0.3" width="22" height="4.5" text="F_INTERNET" size="9" family="Courier New"/>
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
