<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AutoRefresh</name>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>read again and again at the chosen interval</source>
        <translation>immer wieder im gewählten Abstand lesen</translation>
    </message>
    <message>
        <source>every %1</source>
        <translation>alle %1</translation>
    </message>
    <message>
        <source>port not open</source>
        <translation>Port nicht offen</translation>
    </message>
    <message>
        <source> - tracker not answering, %1</source>
        <translation> - Tracker antwortet nicht, %1</translation>
    </message>
</context>
<context>
    <name>BlockChanges</name>
    <message>
        <source>... and %1 more</source>
        <translation>... und %1 weitere</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
</context>
<context>
    <name>BlockCompare</name>
    <message>
        <source>Gears PA</source>
        <translation>Getriebe PA</translation>
    </message>
    <message>
        <source>Gears SA</source>
        <translation>Getriebe SA</translation>
    </message>
</context>
<context>
    <name>CallLost</name>
    <message>
        <source>sent twice: the previous level may be the one this call set</source>
        <translation>zweimal gesendet: die vorige Stufe kann die sein, die dieser Aufruf gesetzt hat</translation>
    </message>
    <message>
        <source>retried</source>
        <translation>wiederholt</translation>
    </message>
    <message>
        <source>retried, %1</source>
        <translation>wiederholt, %1</translation>
    </message>
    <message>
        <source>the tracker may have done it, read it back</source>
        <translation>der Tracker hat es womöglich ausgeführt, zurücklesen</translation>
    </message>
    <message>
        <source>the tracker may hold the new block, read it back</source>
        <translation>der Tracker hat womöglich den neuen Block, zurücklesen</translation>
    </message>
    <message>
        <source>no reply came</source>
        <translation>keine Antwort erhalten</translation>
    </message>
    <message>
        <source>port lost after the call was sent: %1</source>
        <translation>Port nach dem Senden des Aufrufs verloren: %1</translation>
    </message>
</context>
<context>
    <name>Durations</name>
    <message>
        <source>10 minutes</source>
        <translation>10 Minuten</translation>
    </message>
    <message>
        <source>20 minutes</source>
        <translation>20 Minuten</translation>
    </message>
    <message>
        <source>60 minutes</source>
        <translation>60 Minuten</translation>
    </message>
    <message>
        <source>2 hours</source>
        <translation>2 Stunden</translation>
    </message>
    <message>
        <source>6 hours</source>
        <translation>6 Stunden</translation>
    </message>
    <message>
        <source>12 hours</source>
        <translation>12 Stunden</translation>
    </message>
    <message>
        <source>24 hours</source>
        <translation>24 Stunden</translation>
    </message>
</context>
<context>
    <name>EPortNotOpen</name>
    <message>
        <source>Port Not Open</source>
        <translation>Port nicht offen</translation>
    </message>
</context>
<context>
    <name>IROMFields</name>
    <message>
        <source>KORVA serial #:</source>
        <translation>KORVA-Seriennr.:</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Offset [°]</source>
        <translation>Versatz [°]</translation>
    </message>
    <message>
        <source>Offset PA</source>
        <translation>Versatz PA</translation>
    </message>
    <message>
        <source>Offset SA</source>
        <translation>Versatz SA</translation>
    </message>
    <message>
        <source>Range low [°]</source>
        <translation>Bereich min. [°]</translation>
    </message>
    <message>
        <source>Range PA low</source>
        <translation>Bereich PA min.</translation>
    </message>
    <message>
        <source>Range high [°]</source>
        <translation>Bereich max. [°]</translation>
    </message>
    <message>
        <source>Range PA high</source>
        <translation>Bereich PA max.</translation>
    </message>
    <message>
        <source>Range SA low</source>
        <translation>Bereich SA min.</translation>
    </message>
    <message>
        <source>Range SA high</source>
        <translation>Bereich SA max.</translation>
    </message>
    <message>
        <source>Target-Ctrl *</source>
        <translation>Zielregelung *</translation>
    </message>
    <message>
        <source>target-ctrl * PA</source>
        <translation>Zielregelung * PA</translation>
    </message>
    <message>
        <source>target-ctrl * SA</source>
        <translation>Zielregelung * SA</translation>
    </message>
    <message>
        <source>Target-Ctrl /</source>
        <translation>Zielregelung /</translation>
    </message>
    <message>
        <source>target-ctrl / PA</source>
        <translation>Zielregelung / PA</translation>
    </message>
    <message>
        <source>target-ctrl / SA</source>
        <translation>Zielregelung / SA</translation>
    </message>
    <message>
        <source>Speed-Ctrl *</source>
        <translation>Drehzahlregelung *</translation>
    </message>
    <message>
        <source>speed-ctrl * PA</source>
        <translation>Drehzahlregelung * PA</translation>
    </message>
    <message>
        <source>speed-ctrl * SA</source>
        <translation>Drehzahlregelung * SA</translation>
    </message>
    <message>
        <source>Speed-Ctrl /</source>
        <translation>Drehzahlregelung /</translation>
    </message>
    <message>
        <source>speed-ctrl / PA</source>
        <translation>Drehzahlregelung / PA</translation>
    </message>
    <message>
        <source>speed-ctrl / SA</source>
        <translation>Drehzahlregelung / SA</translation>
    </message>
    <message>
        <source>Offset PA [°]</source>
        <translation>Versatz PA [°]</translation>
    </message>
    <message>
        <source>Sensor offset PA</source>
        <translation>Sensorversatz PA</translation>
    </message>
    <message>
        <source>Offset SA [°]</source>
        <translation>Versatz SA [°]</translation>
    </message>
    <message>
        <source>Sensor offset SA</source>
        <translation>Sensorversatz SA</translation>
    </message>
    <message>
        <source>Io</source>
        <translation>Io</translation>
    </message>
    <message>
        <source>sigma</source>
        <translation>sigma</translation>
    </message>
    <message>
        <source>low</source>
        <translation>Min.-Elev.</translation>
    </message>
    <message>
        <source>lowangle</source>
        <translation>Mindestwinkel</translation>
    </message>
    <message>
        <source>sunrange low</source>
        <translation>sunrange min.</translation>
    </message>
    <message>
        <source>sun low</source>
        <translation>Sonne min.</translation>
    </message>
    <message>
        <source>sunrange high</source>
        <translation>sunrange max.</translation>
    </message>
    <message>
        <source>sun high</source>
        <translation>Sonne max.</translation>
    </message>
    <message>
        <source>sunfrac %</source>
        <translation>sunfrac %</translation>
    </message>
    <message>
        <source>faction</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <source>sun2rad</source>
        <translation>sun2rad</translation>
    </message>
    <message>
        <source>zt</source>
        <translation>zt</translation>
    </message>
    <message>
        <source>Alignment zt</source>
        <translation>Ausrichtung zt</translation>
    </message>
    <message>
        <source>at</source>
        <translation>at</translation>
    </message>
    <message>
        <source>Alignment az</source>
        <translation>Ausrichtung az</translation>
    </message>
    <message>
        <source>ap</source>
        <translation>ap</translation>
    </message>
    <message>
        <source>Alignment ap</source>
        <translation>Ausrichtung ap</translation>
    </message>
    <message>
        <source>site lat [°]</source>
        <translation>Breite [°]</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Breitengrad</translation>
    </message>
    <message>
        <source>site lo [°]</source>
        <translation>Länge [°]</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Längengrad</translation>
    </message>
    <message>
        <source>site el [m]</source>
        <translation>Höhe [m]</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Höhe über NN</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Standort</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Achsen</translation>
    </message>
    <message>
        <source>sun-sensor</source>
        <translation>Sonnensensor</translation>
    </message>
</context>
<context>
    <name>KorvaCfg2</name>
    <message>
        <source>port not open</source>
        <translation>Port nicht offen</translation>
    </message>
    <message>
        <source>no serial port found - choose one in the port window</source>
        <translation>keine serielle Schnittstelle gefunden - im Port-Fenster eine wählen</translation>
    </message>
    <message>
        <source>port %1 closed: its tracker is back with the park</source>
        <translation>Port %1 geschlossen: sein Tracker ist wieder beim Park</translation>
    </message>
</context>
<context>
    <name>MemText</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist keine gültige Ganzzahl</translation>
    </message>
</context>
<context>
    <name>ModeTexts</name>
    <message>
        <source>Mode sent</source>
        <translation>Modus gesendet</translation>
    </message>
    <message>
        <source>mode is INIT already</source>
        <translation>Modus ist bereits INIT</translation>
    </message>
    <message>
        <source>illegal Mode sent</source>
        <translation>ungültiger Modus gesendet</translation>
    </message>
    <message>
        <source> - unknown mode %1</source>
        <translation> - unbekannter Modus %1</translation>
    </message>
    <message>
        <source> - unknown sub-mode %1</source>
        <translation> - unbekannter Untermodus %1</translation>
    </message>
    <message>
        <source>Findzero($%1X) sent err=%d status:</source>
        <translation>Findzero($%1X) gesendet err=%d Status:</translation>
    </message>
    <message>
        <source>PAccw search</source>
        <translation>PA sucht gegen UZS</translation>
    </message>
    <message>
        <source>PAcw search</source>
        <translation>PA sucht im UZS</translation>
    </message>
    <message>
        <source>PAzero not found</source>
        <translation>PA Null nicht gefunden</translation>
    </message>
    <message>
        <source>PAzero found</source>
        <translation>PA Null gefunden</translation>
    </message>
    <message>
        <source>PAe/h mismatch</source>
        <translation>PA E/H ungleich</translation>
    </message>
    <message>
        <source>PApos valid</source>
        <translation>PA Pos. gültig</translation>
    </message>
    <message>
        <source>SAccw search</source>
        <translation>SA sucht gegen UZS</translation>
    </message>
    <message>
        <source>SAcw search</source>
        <translation>SA sucht im UZS</translation>
    </message>
    <message>
        <source>SAzero not found</source>
        <translation>SA Null nicht gefunden</translation>
    </message>
    <message>
        <source>SAzero found</source>
        <translation>SA Null gefunden</translation>
    </message>
    <message>
        <source>SAe/h mismatch</source>
        <translation>SA E/H ungleich</translation>
    </message>
    <message>
        <source>SApos valid</source>
        <translation>SA Pos. gültig</translation>
    </message>
    <message>
        <source>ChkAxis done - st:%1</source>
        <translation>ChkAxis erledigt - St.:%1</translation>
    </message>
    <message>
        <source> Warning: PA and SA positions invalid</source>
        <translation> Warnung: Positionen PA und SA ungültig</translation>
    </message>
</context>
<context>
    <name>ParamFile</name>
    <message>
        <source>key %1: %2 is outside %3 .. %4</source>
        <translation>Schlüssel %1: %2 liegt außerhalb %3 .. %4</translation>
    </message>
    <message>
        <source>key %1: %2 is none of the gear values %3, %4, %5</source>
        <translation>Schlüssel %1: %2 ist keiner der Getriebewerte %3, %4, %5</translation>
    </message>
    <message>
        <source>key %1: expected an array of %2 %3</source>
        <translation>Schlüssel %1: Liste aus %2 %3 erwartet</translation>
    </message>
    <message>
        <source>pairs</source>
        <translation>Paaren</translation>
    </message>
    <message>
        <source>numbers</source>
        <translation>Zahlen</translation>
    </message>
    <message>
        <source>key %1: expected an array of 2 pairs</source>
        <translation>Schlüssel %1: Liste aus 2 Paaren erwartet</translation>
    </message>
    <message>
        <source>key %1: expected a 32-bit whole number</source>
        <translation>Schlüssel %1: 32-Bit-Ganzzahl erwartet</translation>
    </message>
    <message>
        <source>key %1: expected a number</source>
        <translation>Schlüssel %1: Zahl erwartet</translation>
    </message>
    <message>
        <source>key %1: too large for a 32-bit float</source>
        <translation>Schlüssel %1: zu groß für eine 32-Bit-Gleitkommazahl</translation>
    </message>
    <message>
        <source>key %1: expected a hexadecimal text like &quot;0x00000000&quot;</source>
        <translation>Schlüssel %1: Hexadezimaltext wie &quot;0x00000000&quot; erwartet</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>not a parameter file: %1 at byte %2</source>
        <translation>keine Parameterdatei: %1 bei Byte %2</translation>
    </message>
    <message>
        <source>not a parameter file: no JSON object</source>
        <translation>keine Parameterdatei: kein JSON-Objekt</translation>
    </message>
    <message>
        <source>key %1 appears twice</source>
        <translation>Schlüssel %1 kommt zweimal vor</translation>
    </message>
    <message>
        <source>key &quot;format&quot;: not &quot;%1&quot;</source>
        <translation>Schlüssel &quot;format&quot;: nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>key &quot;version&quot;: expected a whole number from 1</source>
        <translation>Schlüssel &quot;version&quot;: Ganzzahl ab 1 erwartet</translation>
    </message>
    <message>
        <source>key &quot;version&quot;: format version %1 is newer than this program reads (%2)</source>
        <translation>Schlüssel &quot;version&quot;: Formatversion %1 ist neuer als die, die dieses Programm liest (%2)</translation>
    </message>
    <message>
        <source>missing key &quot;%1&quot;</source>
        <translation>Schlüssel &quot;%1&quot; fehlt</translation>
    </message>
    <message>
        <source>key &quot;%1&quot;: expected a text</source>
        <translation>Schlüssel &quot;%1&quot;: Text erwartet</translation>
    </message>
    <message>
        <source>unknown key %1</source>
        <translation>unbekannter Schlüssel %1</translation>
    </message>
    <message>
        <source>missing key %1</source>
        <translation>Schlüssel %1 fehlt</translation>
    </message>
    <message>
        <source>%1: not a regular file, not a parameter file</source>
        <translation>%1: keine reguläre Datei, keine Parameterdatei</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>%1: kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1: larger than %2 bytes, not a parameter file</source>
        <translation>%1: größer als %2 Bytes, keine Parameterdatei</translation>
    </message>
    <message>
        <source>%1 not written to %2: %3</source>
        <translation>%1 nicht nach %2 geschrieben: %3</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>%1: kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>PlotCharts</name>
    <message>
        <source>Positions (tracker coordinates)</source>
        <translation>Positionen (Tracker-Koordinaten)</translation>
    </message>
    <message>
        <source>Sun sensor</source>
        <translation>Sonnensensor</translation>
    </message>
    <message>
        <source>angle °</source>
        <translation>Winkel °</translation>
    </message>
    <message>
        <source>offset °</source>
        <translation>Versatz °</translation>
    </message>
    <message>
        <source>sum</source>
        <translation>Summe</translation>
    </message>
    <message>
        <source>target PA</source>
        <translation>Ziel PA</translation>
    </message>
    <message>
        <source>target SA</source>
        <translation>Ziel SA</translation>
    </message>
    <message>
        <source>current PA</source>
        <translation>aktuell PA</translation>
    </message>
    <message>
        <source>current SA</source>
        <translation>aktuell SA</translation>
    </message>
    <message>
        <source>PA offset</source>
        <translation>Versatz PA</translation>
    </message>
    <message>
        <source>SA offset</source>
        <translation>Versatz SA</translation>
    </message>
    <message>
        <source>%1 not found in %2</source>
        <translation>%1 nicht gefunden in %2</translation>
    </message>
    <message>
        <source>%1 does not hold the plot&apos;s charts</source>
        <translation>%1 enthält die Diagramme nicht</translation>
    </message>
</context>
<context>
    <name>RemoteLevelText</name>
    <message>
        <source>done - old was: %1</source>
        <translation>erledigt - vorher war: %1</translation>
    </message>
</context>
<context>
    <name>RtcText</name>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Monat</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Stunde</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>DayOfWeek</source>
        <translation>Wochentag</translation>
    </message>
    <message>
        <source>tracker date %1.%2.%3 %4:%5:%6 does not exist</source>
        <translation>Tracker-Datum %1.%2.%3 %4:%5:%6 gibt es nicht</translation>
    </message>
    <message>
        <source>tracker clock agrees with the PC</source>
        <translation>Tracker-Uhr stimmt mit dem PC überein</translation>
    </message>
    <message>
        <source>tracker clock %1 ahead of the PC</source>
        <translation>Tracker-Uhr geht %1 vor gegenüber dem PC</translation>
    </message>
    <message>
        <source>tracker clock %1 behind the PC</source>
        <translation>Tracker-Uhr geht %1 nach gegenüber dem PC</translation>
    </message>
</context>
<context>
    <name>SignalTexts</name>
    <message>
        <source>raw</source>
        <translation>roh</translation>
    </message>
    <message>
        <source>Volts</source>
        <translation>Volt</translation>
    </message>
    <message>
        <source>physical</source>
        <translation>physikalisch</translation>
    </message>
    <message>
        <source>Powersupply</source>
        <translation>Versorgung</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Current PA</source>
        <translation>Strom PA</translation>
    </message>
    <message>
        <source>Current SA</source>
        <translation>Strom SA</translation>
    </message>
    <message>
        <source>Sun-Q0</source>
        <translation>Sonne-Q0</translation>
    </message>
    <message>
        <source>Sun-Q1</source>
        <translation>Sonne-Q1</translation>
    </message>
    <message>
        <source>Sun-Q2</source>
        <translation>Sonne-Q2</translation>
    </message>
    <message>
        <source>Sun-Q3</source>
        <translation>Sonne-Q3</translation>
    </message>
    <message>
        <source>counts</source>
        <translation>Digits</translation>
    </message>
</context>
<context>
    <name>StaleReadouts</name>
    <message>
        <source>read at %1, before the port was lost</source>
        <translation>gelesen um %1, bevor der Port verloren ging</translation>
    </message>
    <message>
        <source>read at %1, before the port was closed</source>
        <translation>gelesen um %1, bevor der Port geschlossen wurde</translation>
    </message>
</context>
<context>
    <name>TCIF</name>
    <message>
        <source>serial interface: another device at %1 (was %2, now %3) - not taken; confirm the port in the port window</source>
        <translation>serielle Schnittstelle: anderes Gerät an %1 (war %2, jetzt %3) - nicht übernommen; Port im Port-Fenster bestätigen</translation>
    </message>
    <message>
        <source>serial interface reopened (lost %1, open again %2)</source>
        <translation>serielle Schnittstelle wieder offen (verloren %1, wieder offen %2)</translation>
    </message>
    <message>
        <source>reason: %1: %2</source>
        <translation>Grund: %1: %2</translation>
    </message>
    <message>
        <source>error while opening serial interface</source>
        <translation>Fehler beim Öffnen der seriellen Schnittstelle</translation>
    </message>
    <message>
        <source>reason: another port is being opened</source>
        <translation>Grund: ein anderer Port wird gerade geöffnet</translation>
    </message>
    <message>
        <source>serial interface lost (%1) - port closed</source>
        <translation>serielle Schnittstelle verloren (%1) - Port geschlossen</translation>
    </message>
</context>
<context>
    <name>TFAbout</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>KorvaCfg Version 2.00 of 5-Mar-2014

KorvaCfg allows to set up an KORVA Solar Tracker and
is also useful to collect status data during operational
use.</source>
        <translation>KorvaCfg Version 2.00 vom 5. März 2014

Mit KorvaCfg wird ein KORVA-Solartracker eingerichtet;
es dient auch dazu, im laufenden Betrieb
Statusdaten zu sammeln.</translation>
    </message>
    <message>
        <source>click to open our website</source>
        <translation>klicken, um unsere Website zu öffnen</translation>
    </message>
    <message>
        <source>click to send email</source>
        <translation>klicken, um eine E-Mail zu senden</translation>
    </message>
    <message>
        <source>system</source>
        <translation>System</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Sprache:</translation>
    </message>
    <message>
        <source>takes effect at the next start</source>
        <translation>gilt ab dem nächsten Start</translation>
    </message>
    <message>
        <source>No mail program could be started. Please write to %1 (subject &quot;%2&quot;).</source>
        <translation>Es konnte kein E-Mail-Programm gestartet werden. Bitte an %1 schreiben (Betreff &quot;%2&quot;).</translation>
    </message>
    <message>
        <source>No web browser could be started. Please open %1</source>
        <translation>Es konnte kein Webbrowser gestartet werden. Bitte %1 öffnen</translation>
    </message>
</context>
<context>
    <name>TFAny</name>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Get- / SetMemory</source>
        <translation>Speicher lesen / schreiben</translation>
    </message>
    <message>
        <source>undefined</source>
        <translation>undefiniert</translation>
    </message>
    <message>
        <source>Binary</source>
        <translation>Binär</translation>
    </message>
    <message>
        <source>Octal</source>
        <translation>Oktal</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hexadez.</translation>
    </message>
    <message>
        <source>Dec</source>
        <translation>Dezimal</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>IncAddr</source>
        <translation>Adr. +</translation>
    </message>
    <message>
        <source>Addr [hex]</source>
        <translation>Adr. [hex]</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>call</source>
        <translation>Aufruf</translation>
    </message>
    <message>
        <source>return</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>GetAny status:%1</source>
        <translation>GetAny Status:%1</translation>
    </message>
    <message>
        <source>bad address</source>
        <translation>ungültige Adresse</translation>
    </message>
    <message>
        <source>SetAny status:%1</source>
        <translation>SetAny Status:%1</translation>
    </message>
</context>
<context>
    <name>TFCompare</name>
    <message>
        <source>Compare</source>
        <translation>Vergleich</translation>
    </message>
    <message>
        <source>only differences</source>
        <translation>nur Unterschiede</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>File...</source>
        <translation>Datei...</translation>
    </message>
    <message>
        <source>Flash...</source>
        <translation>Flash lesen...</translation>
    </message>
    <message>
        <source>Reads the tracker&apos;s flash copy through its RAM (asks first)</source>
        <translation>Liest die Flash-Kopie des Trackers über seinen RAM (fragt vorher)</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Zustand:</translation>
    </message>
    <message>
        <source>not read</source>
        <translation>nicht gelesen</translation>
    </message>
    <message>
        <source>GetROMP ok </source>
        <translation>GetROMP in Ordnung </translation>
    </message>
    <message>
        <source>GetROMP failed status:%1</source>
        <translation>GetROMP fehlgeschlagen, Status:%1</translation>
    </message>
    <message>
        <source>Parameter files (*.json);;All files (*)</source>
        <translation>Parameterdateien (*.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>file not read</source>
        <translation>Datei nicht gelesen</translation>
    </message>
    <message>
        <source>file %1</source>
        <translation>Datei %1</translation>
    </message>
    <message>
        <source>Read flash</source>
        <translation>Flash lesen</translation>
    </message>
    <message>
        <source>The tracker has no call that reads its flash copy directly. Reading it takes four exchanges: the RAM block is read and kept, the flash copy is loaded into RAM (as &quot;%1&quot; in &quot;%2&quot; does) and read there, and the kept RAM block is sent back. Until then the tracker works with its flash copy.

Tracker: %3</source>
        <translation>Der Tracker hat keinen Aufruf, der seine Flash-Kopie direkt liest. Das Lesen braucht vier Austausche: der RAM-Block wird gelesen und aufbewahrt, die Flash-Kopie in den RAM geladen (wie &quot;%1&quot; in &quot;%2&quot;) und dort gelesen, und der aufbewahrte RAM-Block wird zurückgesendet. Bis dahin arbeitet der Tracker mit seiner Flash-Kopie.

Tracker: %3</translation>
    </message>
    <message>
        <source>flash not read - cancelled</source>
        <translation>Flash nicht gelesen - abgebrochen</translation>
    </message>
    <message>
        <source>read failed</source>
        <translation>Lesen fehlgeschlagen</translation>
    </message>
    <message>
        <source>ROMPrw(read) status: %1</source>
        <translation>ROMPrw(read) Status: %1</translation>
    </message>
    <message>
        <source>flash read</source>
        <translation>Flash gelesen</translation>
    </message>
    <message>
        <source> - RAM block put back</source>
        <translation> - RAM-Block zurückgeschrieben</translation>
    </message>
    <message>
        <source> - RAM block not put back: status:%1</source>
        <translation> - RAM-Block nicht zurückgeschrieben: Status:%1</translation>
    </message>
    <message>
        <source>The tracker&apos;s RAM block could not be sent back after its flash copy was loaded (status: %1): the tracker may now work with its flash copy. The block it had is in the column &quot;%2&quot;.</source>
        <translation>Der RAM-Block des Trackers konnte nach dem Laden seiner Flash-Kopie nicht zurückgesendet werden (Status: %1): der Tracker arbeitet jetzt womöglich mit seiner Flash-Kopie. Der Block, den er hatte, steht in der Spalte &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Tracker RAM</source>
        <translation>Tracker-RAM</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Tracker flash</source>
        <translation>Tracker-Flash</translation>
    </message>
    <message>
        <source>Stored copy</source>
        <translation>Gespeicherte Kopie</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
</context>
<context>
    <name>TFComsettings</name>
    <message>
        <source>ComPort-Setting</source>
        <translation>Port-Einstellungen</translation>
    </message>
    <message>
        <source>A serial device (/dev/ttyUSB0, COM3), a gateway&apos;s raw TCP port (socket://HOST:PORT) or its RFC 2217 port (rfc2217://HOST:PORT); ?timeout=MS (100 to 5000) sets the reply time-out</source>
        <translation>Ein serielles Gerät (/dev/ttyUSB0, COM3), der rohe TCP-Port eines Gateways (socket://HOST:PORT) oder sein RFC-2217-Port (rfc2217://HOST:PORT); ?timeout=MS (100 bis 5000) setzt die Antwortzeit</translation>
    </message>
    <message>
        <source>a device path or socket://HOST:PORT</source>
        <translation>Gerätepfad oder socket://HOST:PORT</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Ungerade</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Gerade</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Markierung</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Leerzeichen</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware (RTS/CTS)</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software (XON/XOFF)</translation>
    </message>
    <message>
        <source>raw TCP: the gateway&apos;s own line settings apply</source>
        <translation>rohes TCP: es gelten die Leitungseinstellungen des Gateways</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Anschluss</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation>Datenbits</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parität</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Stoppbits</translation>
    </message>
    <message>
        <source>Flow control</source>
        <translation>Flusssteuerung</translation>
    </message>
    <message>
        <source>in use</source>
        <translation>in Gebrauch</translation>
    </message>
    <message>
        <source>not open</source>
        <translation>nicht offen</translation>
    </message>
    <message>
        <source>used lately</source>
        <translation>kürzlich benutzt</translation>
    </message>
    <message>
        <source>The store holds %1, which names no setting: shown is the setting in force.</source>
        <translation>Der Einstellungsspeicher enthält %1, was keine Einstellung ist: angezeigt wird die gültige Einstellung.</translation>
    </message>
    <message>
        <source>The store holds %1, which name no setting: shown is the setting in force.</source>
        <translation>Der Einstellungsspeicher enthält %1, was keine Einstellungen sind: angezeigt werden die gültigen Einstellungen.</translation>
    </message>
    <message>
        <source>no serial port found: connect the adapter, or type its device path or a gateway&apos;s socket://HOST:PORT</source>
        <translation>keine serielle Schnittstelle gefunden: Adapter anschließen oder seinen Gerätepfad bzw. socket://HOST:PORT eines Gateways eingeben</translation>
    </message>
    <message>
        <source>no port selected</source>
        <translation>kein Port gewählt</translation>
    </message>
    <message>
        <source>baud rate must be a positive whole number</source>
        <translation>die Baudrate muss eine positive Ganzzahl sein</translation>
    </message>
</context>
<context>
    <name>TFGetADC</name>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>error: no mode selected</source>
        <translation>Fehler: kein Modus gewählt</translation>
    </message>
    <message>
        <source>error status returned from GetADC</source>
        <translation>GetADC meldet einen Fehlerstatus</translation>
    </message>
    <message>
        <source>%1 status ok</source>
        <translation>%1 Status in Ordnung</translation>
    </message>
</context>
<context>
    <name>TFIROM</name>
    <message>
        <source>Read</source>
        <comment>flash</comment>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>EEProm in Flash</source>
        <translation>EEProm im Flash</translation>
    </message>
    <message>
        <source> but read failed</source>
        <translation> aber Lesen fehlgeschlagen</translation>
    </message>
    <message>
        <source>changed: the source had %1</source>
        <translation>geändert: die Quelle hatte %1</translation>
    </message>
    <message>
        <source>IROM</source>
        <translation>IROM</translation>
    </message>
    <message>
        <source>stored copy</source>
        <translation>gespeicherte Kopie</translation>
    </message>
    <message>
        <source>parameters from registry</source>
        <translation>Parameter aus den Einstellungen</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <comment>block source at time</comment>
        <translation>%1 um %2</translation>
    </message>
    <message>
        <source>it set</source>
        <translation>gesetzt</translation>
    </message>
    <message>
        <source>it clear</source>
        <translation>nicht gesetzt</translation>
    </message>
    <message>
        <source> - 1 field changed</source>
        <translation> - 1 Feld geändert</translation>
    </message>
    <message>
        <source> - %1 fields changed</source>
        <translation> - %1 Felder geändert</translation>
    </message>
    <message>
        <source>%1

Tracker: %2</source>
        <translation>%1

Tracker: %2</translation>
    </message>
    <message>
        <source>GetROMP failed status:%1</source>
        <translation>GetROMP fehlgeschlagen, Status:%1</translation>
    </message>
    <message>
        <source>tracker RAM</source>
        <translation>Tracker-RAM</translation>
    </message>
    <message>
        <source>GetROMP ok </source>
        <translation>GetROMP in Ordnung </translation>
    </message>
    <message>
        <source>send skipped - errors in settings</source>
        <translation>nicht gesendet - Fehler in den Einstellungen</translation>
    </message>
    <message>
        <source>Values that change in the tracker&apos;s RAM (RAM -&gt; editor):
%1</source>
        <translation>Werte, die sich im RAM des Trackers ändern (RAM -&gt; Editor):
%1</translation>
    </message>
    <message>
        <source>PutRAM replaces the tracker&apos;s RAM block with the editor&apos;s block, which has not come from this tracker&apos;s RAM since the program started.

Block: %1

%2</source>
        <translation>RAM schreiben ersetzt den RAM-Block des Trackers durch den Block des Editors, der seit dem Programmstart nicht aus dem RAM dieses Trackers stammt.

Block: %1

%2</translation>
    </message>
    <message>
        <source>PutRAM cancelled - nothing sent</source>
        <translation>RAM schreiben abgebrochen - nichts gesendet</translation>
    </message>
    <message>
        <source>sent to tracker RAM</source>
        <translation>an den Tracker-RAM gesendet</translation>
    </message>
    <message>
        <source>SetROMP ok </source>
        <translation>SetROMP in Ordnung </translation>
    </message>
    <message>
        <source>send failed - status:%1</source>
        <translation>Senden fehlgeschlagen - Status:%1</translation>
    </message>
    <message>
        <source>Values that change in flash (flash -&gt; RAM):
%1</source>
        <translation>Werte, die sich im Flash ändern (Flash -&gt; RAM):
%1</translation>
    </message>
    <message>
        <source>The flash copy has not been read since the program started (&quot;%1&quot;, &quot;%2&quot; reads it): which values change in flash is not known.</source>
        <translation>Die Flash-Kopie wurde seit dem Programmstart nicht gelesen (&quot;%1&quot;, &quot;%2&quot; liest sie): welche Werte sich im Flash ändern, ist nicht bekannt.</translation>
    </message>
    <message>
        <source>Flash Write</source>
        <translation>Flash schreiben</translation>
    </message>
    <message>
        <source>Write copies the tracker&apos;s RAM block into its flash, in place of the flash copy it holds now.

%1</source>
        <translation>Schreiben kopiert den RAM-Block des Trackers in seinen Flash, anstelle der Flash-Kopie, die er jetzt hat.

%1</translation>
    </message>
    <message>
        <source>flash write cancelled - nothing sent</source>
        <translation>Flash schreiben abgebrochen - nichts gesendet</translation>
    </message>
    <message>
        <source>Flash Erase</source>
        <translation>Flash löschen</translation>
    </message>
    <message>
        <source>Erase clears the flash copy of the tracker&apos;s parameter block; the RAM block stays as it is.</source>
        <translation>Löschen entfernt die Flash-Kopie des Parameterblocks des Trackers; der RAM-Block bleibt, wie er ist.</translation>
    </message>
    <message>
        <source>flash erase cancelled - nothing sent</source>
        <translation>Flash löschen abgebrochen - nichts gesendet</translation>
    </message>
    <message>
        <source> read done</source>
        <translation> Lesen erledigt</translation>
    </message>
    <message>
        <source> write done</source>
        <translation> Schreiben erledigt</translation>
    </message>
    <message>
        <source> erase done</source>
        <translation> Löschen erledigt</translation>
    </message>
    <message>
        <source> but write failed</source>
        <translation> aber Schreiben fehlgeschlagen</translation>
    </message>
    <message>
        <source> but erase failed</source>
        <translation> aber Löschen fehlgeschlagen</translation>
    </message>
    <message>
        <source>ROMPrw(%1) status: %2</source>
        <translation>ROMPrw(%1) Status: %2</translation>
    </message>
    <message>
        <source>The tracker&apos;s RAM could not be read first (status:%1): which values change is not known.</source>
        <translation>Der RAM des Trackers konnte vorher nicht gelesen werden (Status:%1): welche Werte sich ändern, ist nicht bekannt.</translation>
    </message>
    <message>
        <source>errors found - not saved to registry</source>
        <translation>Fehler gefunden - nicht in den Einstellungen gespeichert</translation>
    </message>
    <message>
        <source>saved as stored copy</source>
        <translation>als gespeicherte Kopie gesichert</translation>
    </message>
    <message>
        <source>saved to registry</source>
        <translation>in den Einstellungen gespeichert</translation>
    </message>
    <message>
        <source>restored from registry</source>
        <translation>aus den Einstellungen wiederhergestellt</translation>
    </message>
    <message>
        <source>defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>defaults restored</source>
        <translation>Standardwerte wiederhergestellt</translation>
    </message>
    <message>
        <source>errors found - not exported</source>
        <translation>Fehler gefunden - nicht exportiert</translation>
    </message>
    <message>
        <source>Parameter files (*.json);;All files (*)</source>
        <translation>Parameterdateien (*.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>export failed</source>
        <translation>Export fehlgeschlagen</translation>
    </message>
    <message>
        <source>exported to %1</source>
        <translation>exportiert nach %1</translation>
    </message>
    <message>
        <source>import failed - nothing changed</source>
        <translation>Import fehlgeschlagen - nichts geändert</translation>
    </message>
    <message>
        <source>file %1</source>
        <translation>Datei %1</translation>
    </message>
    <message>
        <source>imported from %1</source>
        <translation>importiert aus %1</translation>
    </message>
    <message>
        <source>undefined</source>
        <translation>undefiniert</translation>
    </message>
    <message>
        <source>RomVersion is:</source>
        <translation>ROM-Version:</translation>
    </message>
    <message>
        <source>Gears</source>
        <translation>Getriebe</translation>
    </message>
    <message>
        <source>Block:</source>
        <translation>Quelle:</translation>
    </message>
    <message>
        <source>SerCfg</source>
        <translation>Seriell</translation>
    </message>
    <message>
        <source>Baud local</source>
        <translation>Baud lokal</translation>
    </message>
    <message>
        <source>Baud remote</source>
        <translation>Baud fern</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Zustand:</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>eeRAM of KORVA</source>
        <translation>eeRAM des KORVA</translation>
    </message>
    <message>
        <source>GetRAM</source>
        <translation>RAM lesen</translation>
    </message>
    <message>
        <source>PutRAM</source>
        <translation>RAM schreiben</translation>
    </message>
    <message>
        <source>Registry</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Read</source>
        <comment>registry</comment>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exportieren...</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importieren...</translation>
    </message>
    <message>
        <source>Compare...</source>
        <translation>Vergleichen...</translation>
    </message>
</context>
<context>
    <name>TFMode</name>
    <message>
        <source>Positions and Modes</source>
        <translation>Positionen und Modi</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Sub-Mode</source>
        <translation>Untermodus</translation>
    </message>
    <message>
        <source>Go to Position</source>
        <translation>Position anfahren</translation>
    </message>
    <message>
        <source>Astro</source>
        <translation>Astro</translation>
    </message>
    <message>
        <source>SetTarget</source>
        <translation>Ziel setzen</translation>
    </message>
    <message>
        <source>in Degrees</source>
        <translation>in Grad</translation>
    </message>
    <message>
        <source>Target Astron</source>
        <translation>Ziel astro</translation>
    </message>
    <message>
        <source>Targ Tracker</source>
        <translation>Ziel Tracker</translation>
    </message>
    <message>
        <source>current Astro</source>
        <translation>Aktuell astro</translation>
    </message>
    <message>
        <source>cur.Tracker</source>
        <translation>Akt. Tracker</translation>
    </message>
    <message>
        <source>Encoders</source>
        <translation>Drehgeber</translation>
    </message>
    <message>
        <source>Hallsensors</source>
        <translation>Hallsensoren</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Los</translation>
    </message>
    <message>
        <source>Run Motors</source>
        <translation>Motoren fahren</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Fahren</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>stops motors</source>
        <translation>hält die Motoren an</translation>
    </message>
    <message>
        <source>auto: not reading</source>
        <translation>auto: liest nicht</translation>
    </message>
    <message>
        <source>the axis flags set in the word beside</source>
        <translation>die im Wort daneben gesetzten Achsen-Statusbits</translation>
    </message>
    <message>
        <source>flags</source>
        <translation>Statusbits</translation>
    </message>
    <message>
        <source> modes updated</source>
        <translation> Modi aktualisiert</translation>
    </message>
    <message>
        <source>GetMode failed status:%1</source>
        <translation>GetMode fehlgeschlagen, Status:%1</translation>
    </message>
    <message>
        <source>SetMode failed status:%1</source>
        <translation>SetMode fehlgeschlagen, Status:%1</translation>
    </message>
    <message>
        <source> - GetMode failed status:%1</source>
        <translation> - GetMode fehlgeschlagen, Status:%1</translation>
    </message>
    <message>
        <source>PA-field is empty!</source>
        <translation>Feld PA ist leer!</translation>
    </message>
    <message>
        <source>SA-field is empty!</source>
        <translation>Feld SA ist leer!</translation>
    </message>
    <message>
        <source>PA out of range</source>
        <translation>PA außerhalb des Bereichs</translation>
    </message>
    <message>
        <source>SA out of range</source>
        <translation>SA außerhalb des Bereichs</translation>
    </message>
    <message>
        <source> error(s) in arguments - SetPos not sent</source>
        <translation> Fehler in den Argumenten - SetPos nicht gesendet</translation>
    </message>
    <message>
        <source> SetPos sent - status:%1 err-returned:%2</source>
        <translation> SetPos gesendet - Status:%1 err zurück:%2</translation>
    </message>
    <message>
        <source>no flag set</source>
        <translation>kein Statusbit gesetzt</translation>
    </message>
    <message>
        <source>GetPos failed status:%1</source>
        <translation>GetPos fehlgeschlagen, Status:%1</translation>
    </message>
    <message>
        <source> GetPos done - status:ok</source>
        <translation> GetPos erledigt - Status:ok</translation>
    </message>
    <message>
        <source>Findzero - nothing selected - nothing sent</source>
        <translation>Findzero - nichts gewählt - nichts gesendet</translation>
    </message>
    <message>
        <source>PA-value</source>
        <translation>Wert PA</translation>
    </message>
    <message>
        <source>SA-value</source>
        <translation>Wert SA</translation>
    </message>
    <message>
        <source>RunMotors - arg errors</source>
        <translation>RunMotors - Fehler in den Argumenten</translation>
    </message>
    <message>
        <source>RunMotors done - st:%1</source>
        <translation>RunMotors erledigt - St.:%1</translation>
    </message>
    <message>
        <source>ResetMotors done - st:%1</source>
        <translation>Motoren gestoppt - St.:%1</translation>
    </message>
</context>
<context>
    <name>TFMsgs</name>
    <message>
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
</context>
<context>
    <name>TFPlot</name>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>CSV exportieren...</translation>
    </message>
    <message>
        <source>Save picture...</source>
        <translation>Bild speichern...</translation>
    </message>
    <message>
        <source>The charts cannot be shown: %1</source>
        <translation>Die Diagramme können nicht angezeigt werden: %1</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>Abfrage</translation>
    </message>
    <message>
        <source>Span</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>pausiert</translation>
    </message>
    <message>
        <source>polling off</source>
        <translation>Abfrage aus</translation>
    </message>
    <message>
        <source>port not open - polling paused</source>
        <translation>Port nicht offen - Abfrage pausiert</translation>
    </message>
    <message>
        <source>tracker not answering - polling every %1 s</source>
        <translation>Tracker antwortet nicht - Abfrage alle %1 s</translation>
    </message>
    <message>
        <source>polling %1</source>
        <translation>Abfrage %1</translation>
    </message>
    <message>
        <source>%1 - %2 samples%3</source>
        <translation>%1 - %2 Messpunkte%3</translation>
    </message>
    <message>
        <source> - last:%1</source>
        <translation> - zuletzt:%1</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>CSV: %1 samples%2 written to %3</source>
        <translation>CSV: %1 Messpunkte%2 geschrieben nach %3</translation>
    </message>
    <message>
        <source> (only those in memory)</source>
        <translation> (nur die im Speicher)</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.bmp)</source>
        <translation>Bilder (*.png *.jpg *.bmp)</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>picture written to %1</source>
        <translation>Bild geschrieben nach %1</translation>
    </message>
</context>
<context>
    <name>TFRemoteLogLevel</name>
    <message>
        <source>Select remote Log-Level</source>
        <translation>Remote-Loglevel wählen</translation>
    </message>
    <message>
        <source>SetLevel</source>
        <translation>Level setzen</translation>
    </message>
    <message>
        <source>setting remote log level failed</source>
        <translation>Setzen des Remote-Loglevels fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>TFSave</name>
    <message>
        <source>at most %1 characters that a file name can hold</source>
        <translation>höchstens %1 Zeichen, die ein Dateiname fassen kann</translation>
    </message>
    <message>
        <source>Save-Parameters</source>
        <translation>Aufzeichnungsparameter</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Kennung</translation>
    </message>
    <message>
        <source>a label holds at most %1 characters</source>
        <translation>eine Kennung hat höchstens %1 Zeichen</translation>
    </message>
    <message>
        <source>recording on</source>
        <translation>Aufzeichnung an</translation>
    </message>
    <message>
        <source>Duration [minutes]</source>
        <translation>Dauer [Minuten]</translation>
    </message>
    <message>
        <source>Current path:</source>
        <translation>Aktueller Pfad:</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TFSun</name>
    <message>
        <source>Sun-Sensor</source>
        <translation>Sonnensensor</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>Summe</translation>
    </message>
    <message>
        <source>GetSun :%1</source>
        <translation>GetSun, Status:%1</translation>
    </message>
</context>
<context>
    <name>TFZeitDatum</name>
    <message>
        <source>Time &amp; Date</source>
        <translation>Datum und Uhrzeit</translation>
    </message>
    <message>
        <source>hh</source>
        <translation>hh</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>ss</source>
        <translation>ss</translation>
    </message>
    <message>
        <source>Ye</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Mo</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>DoW</source>
        <translation>WTag</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Jetzt</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Tracker lesen</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>SendNow</source>
        <translation>Jetzt senden</translation>
    </message>
    <message>
        <source>GetDateTime failed status:</source>
        <translation>GetDateTime fehlgeschlagen, Status:</translation>
    </message>
    <message>
        <source>PC-time read</source>
        <translation>PC-Zeit gelesen</translation>
    </message>
    <message>
        <source>GetTime ok </source>
        <translation>GetTime in Ordnung </translation>
    </message>
    <message>
        <source>PC-time to remote ok </source>
        <translation>PC-Zeit an Tracker gesendet </translation>
    </message>
    <message>
        <source>SetTime failed status:</source>
        <translation>SetTime fehlgeschlagen, Status:</translation>
    </message>
    <message>
        <source>nothing sent - fix errors firstly</source>
        <translation>nichts gesendet - erst die Fehler beheben</translation>
    </message>
    <message>
        <source>SendTime ok </source>
        <translation>SendTime in Ordnung </translation>
    </message>
</context>
<context>
    <name>TFiAp</name>
    <message>
        <source>Korva-Terminal</source>
        <translation>Korva-Terminal</translation>
    </message>
    <message>
        <source>Main Form of KorvaCfg2</source>
        <translation>Hauptfenster von KorvaCfg2</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;save</source>
        <translation>&amp;Aufzeichnung</translation>
    </message>
    <message>
        <source>define where and what to save</source>
        <translation>festlegen, wo und was aufgezeichnet wird</translation>
    </message>
    <message>
        <source>&amp;path</source>
        <translation>&amp;Pfad</translation>
    </message>
    <message>
        <source>e&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;RemoteCfg</source>
        <translation>&amp;Fernkonfig.</translation>
    </message>
    <message>
        <source>&amp;EEProm</source>
        <translation>&amp;EEProm-Parameter</translation>
    </message>
    <message>
        <source>&amp;TimeDate</source>
        <translation>&amp;Datum/Uhrzeit</translation>
    </message>
    <message>
        <source>&amp;comsettings</source>
        <translation>&amp;Schnittstelle</translation>
    </message>
    <message>
        <source>Set&amp;RemoteLogLevel</source>
        <translation>Remote-&amp;Loglevel</translation>
    </message>
    <message>
        <source>&amp;Utilities</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <source>&amp;WhoAmI</source>
        <translation>&amp;WhoAmI</translation>
    </message>
    <message>
        <source>&amp;Position</source>
        <translation>&amp;Positionen</translation>
    </message>
    <message>
        <source>&amp;Sun</source>
        <translation>&amp;Sonnensensor</translation>
    </message>
    <message>
        <source>&amp;Memory</source>
        <translation>Spei&amp;cher</translation>
    </message>
    <message>
        <source>&amp;ADC</source>
        <translation>&amp;ADC-Signale</translation>
    </message>
    <message>
        <source>P&amp;lot</source>
        <translation>&amp;Diagramm</translation>
    </message>
    <message>
        <source>&amp;Messages</source>
        <translation>&amp;Meldungen</translation>
    </message>
    <message>
        <source>&amp;LoadLog</source>
        <translation>Log &amp;laden</translation>
    </message>
    <message>
        <source>&amp;UpdateLog</source>
        <translation>Log &amp;aktualisieren</translation>
    </message>
    <message>
        <source>&amp;ClearLog</source>
        <translation>Log l&amp;öschen</translation>
    </message>
    <message>
        <source>&amp;SetLogLevel</source>
        <translation>Log&amp;stufe setzen</translation>
    </message>
    <message>
        <source>&amp;LocalLog</source>
        <translation>&amp;Lokales Log</translation>
    </message>
    <message>
        <source>Se&amp;vere</source>
        <translation>&amp;Schwerwiegend</translation>
    </message>
    <message>
        <source>&amp;Short</source>
        <translation>&amp;Kurz</translation>
    </message>
    <message>
        <source>&amp;Extensive</source>
        <translation>&amp;Ausführlich</translation>
    </message>
    <message>
        <source>&amp;Park</source>
        <translation>S&amp;olarpark</translation>
    </message>
    <message>
        <source>Open &amp;inventory...</source>
        <translation>&amp;Inventar öffnen...</translation>
    </message>
    <message>
        <source>&amp;Watch a monitor...</source>
        <translation>&amp;Monitor beobachten...</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>no port: not open</source>
        <translation>kein Port: nicht offen</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>keine Aufzeichnung</translation>
    </message>
    <message>
        <source>no exchange yet</source>
        <translation>noch kein Austausch</translation>
    </message>
    <message>
        <source>no port</source>
        <translation>kein Port</translation>
    </message>
    <message>
        <source>port %1</source>
        <translation>Port %1</translation>
    </message>
    <message>
        <source>not open</source>
        <translation>nicht offen</translation>
    </message>
    <message>
        <source>open</source>
        <translation>offen</translation>
    </message>
    <message>
        <source>lost, retrying</source>
        <translation>verloren, neuer Versuch läuft</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>verloren</translation>
    </message>
    <message>
        <source>lost, another device there: confirm the port</source>
        <translation>verloren, anderes Gerät dort: Port bestätigen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>port: state</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>raw TCP</source>
        <translation>rohes TCP</translation>
    </message>
    <message>
        <source>%1 via RFC 2217</source>
        <translation>%1 über RFC 2217</translation>
    </message>
    <message>
        <source>recording stopped: %1</source>
        <translation>Aufzeichnung gestoppt: %1</translation>
    </message>
    <message>
        <source>last exchange: %1</source>
        <translation>letzter Austausch: %1</translation>
    </message>
    <message>
        <source>file open aborted - continuing with current file</source>
        <translation>Öffnen der Datei abgebrochen - es geht mit der aktuellen Datei weiter</translation>
    </message>
    <message>
        <source>file opened:%1</source>
        <translation>Datei geöffnet:%1</translation>
    </message>
    <message>
        <source>no COMx defined</source>
        <translation>kein COMx festgelegt</translation>
    </message>
    <message>
        <source>calling WhoAmI</source>
        <translation>WhoAmI wird aufgerufen</translation>
    </message>
    <message>
        <source>iROM-version: %1 string:</source>
        <translation>iROM-Version: %1 Text:</translation>
    </message>
</context>
<context>
    <name>TMsgLog</name>
    <message>
        <source>GetLog error status:%1</source>
        <translation>GetLog Fehler, Status:%1</translation>
    </message>
    <message>
        <source>reading stopped after %1 entries - UpdateLog reads on from entry %2</source>
        <translation>Lesen nach %1 Einträgen angehalten - &quot;Log aktualisieren&quot; liest ab Eintrag %2 weiter</translation>
    </message>
    <message>
        <source>  Remote-Log cleared - status:%1 answer:%2</source>
        <translation>  Remote-Log gelöscht - Status:%1 Antwort:%2</translation>
    </message>
</context>
<context>
    <name>TMyIO</name>
    <message>
        <source>logfile %1 could not be created</source>
        <translation>Aufzeichnungsdatei %1 konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>logfile %1 could not be opened</source>
        <translation>Aufzeichnungsdatei %1 konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>write error log file %1: %2 - recording stopped</source>
        <translation>Schreibfehler in Aufzeichnungsdatei %1: %2 - Aufzeichnung gestoppt</translation>
    </message>
</context>
<context>
    <name>TParams</name>
    <message>
        <source>settings store error: %1</source>
        <translation>Fehler im Einstellungsspeicher: %1</translation>
    </message>
    <message>
        <source>settings store error: could not write %1</source>
        <translation>Fehler im Einstellungsspeicher: %1 konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>settings store error: could not write %1: %2</source>
        <translation>Fehler im Einstellungsspeicher: %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>label &quot;%1&quot; is too long - at most %2 characters</source>
        <translation>Kennung &quot;%1&quot; ist zu lang - höchstens %2 Zeichen</translation>
    </message>
    <message>
        <source>the control character %1</source>
        <translation>das Steuerzeichen %1</translation>
    </message>
    <message>
        <source>label refused: a file name cannot hold %1</source>
        <translation>Kennung abgelehnt: ein Dateiname kann %1 nicht enthalten</translation>
    </message>
    <message>
        <source>settings store error: value %1 is not a view record</source>
        <translation>Fehler im Einstellungsspeicher: Wert %1 ist kein Fensterdatensatz</translation>
    </message>
</context>
<context>
    <name>TRegistry</name>
    <message>
        <source>%1 could not be read; starting with defaults, the file is left as it is</source>
        <translation>%1 konnte nicht gelesen werden; Start mit Standardwerten, die Datei bleibt, wie sie ist</translation>
    </message>
    <message>
        <source>%1 could not be read; kept as %2, starting with defaults</source>
        <translation>%1 konnte nicht gelesen werden; aufbewahrt als %2, Start mit Standardwerten</translation>
    </message>
    <message>
        <source>%1 could not be read and could not be kept aside; settings are not saved</source>
        <translation>%1 konnte weder gelesen noch beiseitegelegt werden; Einstellungen werden nicht gespeichert</translation>
    </message>
    <message>
        <source>the registry refused the write</source>
        <translation>die Registry hat das Schreiben abgelehnt</translation>
    </message>
</context>
<context>
    <name>TUtil</name>
    <message>
        <source>Bad string in %1</source>
        <translation>Ungültiger Text in %1</translation>
    </message>
    <message>
        <source>%1 is too small - fixed</source>
        <translation>%1 ist zu klein - korrigiert</translation>
    </message>
    <message>
        <source>%1 is too large - fixed</source>
        <translation>%1 ist zu groß - korrigiert</translation>
    </message>
</context>
<context>
    <name>TerminalFind</name>
    <message>
        <source>find in the terminal</source>
        <translation>im Terminal suchen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>the next place (Enter, F3)</source>
        <translation>die nächste Stelle (Eingabe, F3)</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>the place before (Shift+Enter, Shift+F3)</source>
        <translation>die Stelle davor (Umschalt+Eingabe, Umschalt+F3)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>close the find bar (Escape)</source>
        <translation>Suchleiste schließen (Esc)</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
</context>
<context>
    <name>ToolWindow</name>
    <message>
        <source>unknown tracker</source>
        <translation>unbekannter Tracker</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <comment>tracker on port</comment>
        <translation>%1 an %2</translation>
    </message>
</context>
<context>
    <name>WholeFile</name>
    <message>
        <source>the file could not be written whole</source>
        <translation>die Datei konnte nicht vollständig geschrieben werden</translation>
    </message>
    <message>
        <source>the file on disk is not what was written</source>
        <translation>die Datei auf der Platte ist nicht das Geschriebene</translation>
    </message>
    <message>
        <source>a symbolic link is there already</source>
        <translation>dort ist schon ein symbolischer Link</translation>
    </message>
    <message>
        <source>it is there already</source>
        <translation>sie existiert schon</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>style &quot;%1&quot; not found</source>
        <translation>Stil &quot;%1&quot; nicht gefunden</translation>
    </message>
</context>
</TS>
