// The terminal commands in-process, at fixed clocks, on a base of the test's own.
#include "donnees/lecture_details.h"
#include "donnees/transaction.h"
#include "noyau/soirees.h"
#include "noyau/xmltv.h"
#include "outils/base_essai.h"
#include "outils/horloge_fixe.h"
#include "outils/montage_essai.h"
#include "outils/terminal_base.h"
#include "terminal/flux_sortie.h"
#include "terminal/sorties.h"
#include "terminal/terminal.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zapo;

namespace {

struct resultat {
    std::optional<int> statut;
    QString sortie;
    QString erreurs;
};

// `sortie`: standard output as the command gets it; a buffer read back when none.
resultat lancer(const QStringList& arguments, const QDateTime& t = {}, QIODevice* sortie = nullptr) {
    QCommandLineParser p;
    terminal::declarer_options(p);
    resultat r;
    if (!p.parse(QStringList{QStringLiteral("zapo-tv")} + arguments)) {
        r.erreurs = p.errorText();
        return r;
    }
    QBuffer s;
    s.open(QIODevice::WriteOnly);
    QTextStream e(&r.erreurs);
    const horloge_fixe h(t);
    r.statut = terminal::executer(p, sortie ? *sortie : s, e, h);
    e.flush();
    r.sortie = QString::fromUtf8(s.data());
    return r;
}

QDateTime a(int jour, const QString& hhmm) {
    return essais::dh_terminal(jour, hhmm).en_qdatetime();
}

QByteArray empreinte(const QString& chemin) {
    struct stat s {};
    if (::stat(QFile::encodeName(chemin).constData(), &s) == 0 && !S_ISREG(s.st_mode))
        return "pas un fichier"; // never opened: a FIFO would wait
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return "absent";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList voisins(const QString& chemin) {
    QStringList r = QDir(QFileInfo(chemin).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    r.sort();
    return r;
}

} // namespace

class test_terminal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sorties_data();
    void sorties();
    void export_xmltv();
    void ce_soir_jour_data();
    void ce_soir_jour();
    void export_semaine();
    void export_icone_sans_identifiants();
    void bases_refusees_data();
    void bases_refusees();
    void lignes_incorrectes_data();
    void lignes_incorrectes();
    void base_ouverte_ailleurs();
    void heures_data();
    void heures();
    void ce_soir_long_data();
    void ce_soir_long();
    void filtre_en_cours_data();
    void filtre_en_cours();
    void dossier_lecture_seule_data();
    void dossier_lecture_seule();
    void journaux_laisses_data();
    void journaux_laisses();
    void cibles_speciales_data();
    void cibles_speciales();
    void avant_le_premier_demarrage();
    void controles_inertes_data();
    void controles_inertes();

private:
    essais::dossier_essai dossier_;
    QString base_;
    // The same rows with a week and logos.
    essais::dossier_essai dossier_semaine_;
    QString semaine_;
    std::vector<fiche_programme> semaine_france2_;
};

void test_terminal::initTestCase() {
    // A reader gone must be a failed write here, as in the program.
    std::signal(SIGPIPE, SIG_IGN);
    QVERIFY(dossier_.valide());
    base_ = dossier_.base();
    essais::remplir_base_terminal(base_);
    QVERIFY(dossier_semaine_.valide());
    semaine_ = dossier_semaine_.base();
    essais::remplir_base_terminal(semaine_);
    semaine_france2_ = essais::remplir_semaine_terminal(semaine_);
}

void test_terminal::sorties_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("attendu"); // plain lines, or compact JSON

    const QString tele = QStringLiteral("Télé « Été »");
    const QString grand_soir = QStringLiteral("Le \"grand\" soir à l'Élysée & <co>");
    QTest::newRow("maintenant, 21:00")
        << QStringList{QStringLiteral("--maintenant")} << a(0, QStringLiteral("21:00"))
        << QStringLiteral("France 2\t20:40\t22:30\tLe film\t18\n"
                          "Arte\t\t\t\t\n"
                          "%1\t20:50\t22:00\t%2\t14\n")
               .arg(tele, grand_soir);
    QTest::newRow("maintenant, across midnight")
        << QStringList{QStringLiteral("--maintenant")} << a(1, QStringLiteral("00:10"))
        << QStringLiteral("France 2\t23:30\t00:40\tNuit blanche\t57\nArte\t\t\t\t\n%1\t\t\t\t\n").arg(tele);
    // At the very start a programme is not on yet.
    QTest::newRow("maintenant, at a start")
        << QStringList{QStringLiteral("--maintenant")} << a(0, QStringLiteral("20:50"))
        << QStringLiteral("France 2\t20:40\t22:30\tLe film\t9\nArte\t\t\t\t\n%1\t\t\t\t\n").arg(tele);
    QTest::newRow("ce soir, 21:00") << QStringList{QStringLiteral("--ce-soir")}
                                    << a(0, QStringLiteral("21:00"))
                                    // Two a channel at most, as the panel and "Ce soir" show them.
                                    << QStringLiteral("France 2\t20:40\t22:30\tLe film\n"
                                                      "France 2\t22:30\t23:30\tDébat\n"
                                                      "Arte\t\t\t\n"
                                                      "%1\t20:50\t22:00\t%2\n")
                                           .arg(tele, grand_soir);
    QTest::newRow("ce soir, after midnight")
        << QStringList{QStringLiteral("--ce-soir")} << a(1, QStringLiteral("00:10"))
        << QStringLiteral("France 2\t23:30\t00:40\tNuit blanche\nArte\t\t\t\n%1\t\t\t\n").arg(tele);
    // A clock set back a day: the stored evening is tomorrow's, not tonight's.
    QTest::newRow("ce soir, clock a day behind")
        << QStringList{QStringLiteral("--ce-soir")} << a(-1, QStringLiteral("21:00"))
        << QStringLiteral("France 2\t\t\t\nArte\t\t\t\n%1\t\t\t\n").arg(tele);
    QTest::newRow("ce soir, over") << QStringList{QStringLiteral("--ce-soir")}
                                   << a(1, QStringLiteral("01:00"))
                                   << QStringLiteral("France 2\t\t\t\nArte\t\t\t\n%1\t\t\t\n").arg(tele);

    QTest::newRow("json maintenant")
        << QStringList{QStringLiteral("--maintenant"), QStringLiteral("--json")}
        << a(0, QStringLiteral("21:00"))
        << QStringLiteral(
               R"([{"chaine":"France 2","debut":"2026-12-07T20:40:00+01:00","fin":"2026-12-07T22:30:00+01:00","num_chaine":2,"pourcent":18,"titre":"Le film"},)"
               R"({"chaine":"Arte","debut":null,"fin":null,"num_chaine":3,"pourcent":null,"titre":null},)"
               R"({"chaine":"Télé « Été »","debut":"2026-12-07T20:50:00+01:00","fin":"2026-12-07T22:00:00+01:00","num_chaine":4,"pourcent":14,"titre":"Le \"grand\" soir\tà l'Élysée & <co>"}])");
    QTest::newRow("json ce soir, two picks")
        << QStringList{QStringLiteral("--json"), QStringLiteral("--ce-soir")} << a(0, QStringLiteral("21:00"))
        << QStringLiteral(
               R"([{"chaine":"France 2","num_chaine":2,"programmes":[{"debut":"2026-12-07T20:40:00+01:00","fin":"2026-12-07T22:30:00+01:00","titre":"Le film"},)"
               R"({"debut":"2026-12-07T22:30:00+01:00","fin":"2026-12-07T23:30:00+01:00","titre":"Débat"}]},)"
               R"({"chaine":"Arte","num_chaine":3,"programmes":[]},)"
               R"({"chaine":"Télé « Été »","num_chaine":4,"programmes":[{"debut":"2026-12-07T20:50:00+01:00","fin":"2026-12-07T22:00:00+01:00","titre":"Le \"grand\" soir\tà l'Élysée & <co>"}]}])");
    QTest::newRow("json ce soir")
        << QStringList{QStringLiteral("--json"), QStringLiteral("--ce-soir")} << a(1, QStringLiteral("00:10"))
        << QStringLiteral(
               R"([{"chaine":"France 2","num_chaine":2,"programmes":[{"debut":"2026-12-07T23:30:00+01:00","fin":"2026-12-08T00:40:00+01:00","titre":"Nuit blanche"}]},)"
               R"({"chaine":"Arte","num_chaine":3,"programmes":[]},)"
               R"({"chaine":"Télé « Été »","num_chaine":4,"programmes":[]}])");
}

void test_terminal::sorties() {
    QFETCH(QStringList, arguments);
    QFETCH(QDateTime, moment);
    QFETCH(QString, attendu);
    const QStringList avant = voisins(base_);
    const QByteArray contenu = empreinte(base_);
    const resultat r = lancer(arguments + QStringList{QStringLiteral("--base"), base_}, moment);
    QCOMPARE(r.erreurs, QString());
    QCOMPARE(r.statut, std::optional<int>(terminal::reussite));
    if (arguments.contains(QStringLiteral("--json"))) {
        QJsonParseError err{};
        const QJsonDocument d = QJsonDocument::fromJson(r.sortie.toUtf8(), &err);
        QCOMPARE(err.error, QJsonParseError::NoError);
        QVERIFY(!r.sortie.contains(QLatin1Char('\t'))); // escaped, never raw
        QCOMPARE(QString::fromUtf8(d.toJson(QJsonDocument::Compact)), attendu);
    } else {
        QCOMPARE(r.sortie, attendu);
    }
    // Nothing written, nothing laid beside the base.
    QCOMPARE(empreinte(base_), contenu);
    QCOMPARE(voisins(base_), avant);
}

void test_terminal::export_xmltv() {
    // A feed id with blanks and quotes, as a user may type one, is exported in a form the tools accept.
    essais::executer_sql(
        base_, "UPDATE chaines SET adresse = 'http://127.0.0.1:1/ete.xml#\"Été\" 4' WHERE num_chaine = 4");
    const auto remettre = qScopeGuard([this] {
        essais::executer_sql(
            base_, "UPDATE chaines SET adresse = 'http://127.0.0.1:1/ete.xml#' WHERE num_chaine = 4");
    });
    // Every kind of detail on one stored row, texts that need escaping included.
    details_programme dt;
    dt.sous_titre = QStringLiteral("Le retour <2>");
    dt.description = QStringLiteral("Tom & Jerry\nsur deux lignes");
    dt.categories = {QStringLiteral("Série"), QStringLiteral("Policier")};
    dt.episode_ns = QStringLiteral("1.4.0/12");
    dt.episode_ecran = QStringLiteral("S02E05");
    dt.annee = QStringLiteral("1999");
    dt.realisateur = QStringLiteral("Jeanne Martin");
    dt.acteurs = {QStringLiteral("Ann"), QStringLiteral("Bob")};
    dt.classement = QStringLiteral("-12");
    date_heure debut_detaille;
    {
        std::vector<fiche_programme> v;
        for (const auto& l : essais::lire_liste(base_))
            if (l.chaine == 2)
                v.push_back({l.programme, l.hdeb, l.duree.value_or(date_heure{}), l.hfin});
        QVERIFY(!v.empty());
        v.back().details = dt;
        debut_detaille = v.back().hdeb;
        donnees::base_programmes b(base_);
        donnees::remplacer_details(b, 2, v);
    }
    QTemporaryDir d;
    const QString fichier = d.filePath(QStringLiteral("guide.xml"));
    const QStringList avant = voisins(base_);
    resultat r = lancer({QStringLiteral("--exporter-xmltv"), fichier, QStringLiteral("--base"), base_});
    QCOMPARE(r.erreurs, QString());
    QCOMPARE(r.statut, std::optional<int>(terminal::reussite));
    QCOMPARE(voisins(base_), avant);

    // The same document on standard output.
    const resultat s =
        lancer({QStringLiteral("--exporter-xmltv"), QStringLiteral("-"), QStringLiteral("--base"), base_});
    QCOMPARE(s.statut, std::optional<int>(terminal::reussite));
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray document = f.readAll();
    QCOMPARE(s.sortie.toUtf8(), document);

    // The XMLTV tools accept it.
    const QString validateur = QStandardPaths::findExecutable(QStringLiteral("tv_validate_file"));
    QVERIFY2(!validateur.isEmpty(),
             "tv_validate_file (xmltv-util) is missing: scripts/installer_dependances.sh --tests");
    QProcess v;
    // The DTD from the package, never from the network.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XMLTV_SUPPLEMENT"), QStringLiteral("/usr/share/xmltv"));
    v.setProcessEnvironment(env);
    v.setProcessChannelMode(QProcess::MergedChannels);
    v.start(validateur, {fichier});
    QVERIFY(v.waitForFinished(120000));
    QVERIFY2(v.exitStatus() == QProcess::NormalExit && v.exitCode() == 0, v.readAll().constData());

    // And our own reader gets the stored rows back, under each channel's id.
    const lecture_xmltv l = lire_xmltv(document, essais::dh_terminal(0, QStringLiteral("12:00")));
    QVERIFY2(l.ok, qPrintable(l.erreur));
    QCOMPARE(l.chaines, (QSet<QString>{QStringLiteral("France2.fr"), QStringLiteral("3.zapo-tv"),
                                       QStringLiteral("Ete-4.zapo-tv")}));
    QHash<QString, int> ids{{QStringLiteral("France2.fr"), 2},
                            {QStringLiteral("3.zapo-tv"), 3},
                            {QStringLiteral("Ete-4.zapo-tv"), 4}};
    std::vector<donnees::ligne_liste> relues;
    int detailles = 0;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        for (const fiche_programme& p : l.programmes.value(it.key())) {
            relues.push_back({p.hdeb, p.hfin, p.programme, it.value(), p.duree});
            if (!p.details.vide()) {
                ++detailles;
                QCOMPARE(it.value(), 2);
                QCOMPARE(p.hdeb, debut_detaille);
                QCOMPARE(p.details, dt);
            }
        }
    QCOMPARE(detailles, 1);
    std::vector<donnees::ligne_liste> stockees = essais::lire_liste(base_);
    const auto ordre = [](const donnees::ligne_liste& x, const donnees::ligne_liste& y) {
        return std::tie(x.chaine, x.hdeb) < std::tie(y.chaine, y.hdeb);
    };
    std::sort(relues.begin(), relues.end(), ordre);
    std::sort(stockees.begin(), stockees.end(), ordre);
    QCOMPARE(relues.size(), stockees.size());
    for (size_t i = 0; i < relues.size(); ++i) {
        QCOMPARE(relues[i].chaine, stockees[i].chaine);
        QCOMPARE(relues[i].hdeb, stockees[i].hdeb);
        QCOMPARE(relues[i].hfin, stockees[i].hfin);
        QCOMPARE(relues[i].programme, stockees[i].programme);
    }
}

void test_terminal::ce_soir_jour_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("avec_semaine");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("attendu"); // standard output, or a piece of the message on error

    const QString tele = QStringLiteral("Télé « Été »");
    const QStringList demain{QStringLiteral("--ce-soir"), QStringLiteral("--jour"), QStringLiteral("demain")};
    const int ok = terminal::reussite, refus = terminal::ligne_incorrecte;
    QTest::newRow("tomorrow") << demain << true << ok
                              << QStringLiteral("France 2\t20:45\t22:35\tLe match\n"
                                                "France 2\t22:35\t23:40\tAprès-match\n"
                                                "Arte\t\t\t\n"
                                                "%1\t21:10\t00:30\tSoirée « Été »\n")
                                     .arg(tele);
    QTest::newRow("a date, two days ahead")
        << QStringList{QStringLiteral("--ce-soir"), QStringLiteral("--jour"), QStringLiteral("2026-12-09")}
        << true << ok << QStringLiteral("France 2\t21:00\t23:00\tConcert\nArte\t\t\t\n%1\t\t\t\n").arg(tele);
    QTest::newRow("today, as without --jour")
        << QStringList{QStringLiteral("--jour"), QStringLiteral("aujourd’hui"), QStringLiteral("--ce-soir")}
        << true << ok
        << QStringLiteral("France 2\t20:40\t22:30\tLe film\nFrance 2\t22:30\t23:30\tDébat\nArte\t\t\t\n"
                          "%1\t20:50\t22:00\tLe \"grand\" soir à l'Élysée & <co>\n")
               .arg(tele);
    QTest::newRow("json, tomorrow")
        << demain + QStringList{QStringLiteral("--json")} << true << ok
        << QStringLiteral(
               R"([{"chaine":"France 2","num_chaine":2,"programmes":[{"debut":"2026-12-08T20:45:00+01:00","fin":"2026-12-08T22:35:00+01:00","titre":"Le match"},)"
               R"({"debut":"2026-12-08T22:35:00+01:00","fin":"2026-12-08T23:40:00+01:00","titre":"Après-match"}]},)"
               R"({"chaine":"Arte","num_chaine":3,"programmes":[]},)"
               R"({"chaine":"Télé « Été »","num_chaine":4,"programmes":[{"debut":"2026-12-08T21:10:00+01:00","fin":"2026-12-09T00:30:00+01:00","titre":"Soirée « Été »"}]}])");
    // Without a week tomorrow is still offered, as "Ce soir" offers it: `liste` ends at 10:00.
    QTest::newRow("tomorrow without a week")
        << demain << false << ok << QStringLiteral("France 2\t\t\t\nArte\t\t\t\n%1\t\t\t\n").arg(tele);
    QTest::newRow("after the kept days")
        << QStringList{QStringLiteral("--ce-soir"), QStringLiteral("--jour"), QStringLiteral("2026-12-10")}
        << true << refus << QStringLiteral("du 2026-12-07 au 2026-12-09");
    QTest::newRow("two days ahead without a week")
        << QStringList{QStringLiteral("--ce-soir"), QStringLiteral("--jour"), QStringLiteral("2026-12-09")}
        << false << refus << QStringLiteral("Le 2026-12-09 n'est pas un des jours gardés");
    QTest::newRow("yesterday") << QStringList{QStringLiteral("--ce-soir"),
                                              QStringLiteral("--jour=2026-12-06")}
                               << true << refus << QStringLiteral("n'est pas un des jours gardés");
    // Days as "Ce soir" names them; a weekday alone is the next one, today included.
    const QString mercredi =
        QStringLiteral("France 2\t21:00\t23:00\tConcert\nArte\t\t\t\n%1\t\t\t\n").arg(tele);
    QTest::newRow("by name") << QStringList{QStringLiteral("--ce-soir"), QStringLiteral("--jour"),
                                            QStringLiteral("Mercredi")}
                             << true << ok << mercredi;
    QTest::newRow("by name and date")
        << QStringList{QStringLiteral("--ce-soir"), QStringLiteral("--jour=MERCREDI 9")} << true << ok
        << mercredi;
    QTest::newRow("today by name")
        << QStringList{QStringLiteral("--ce-soir"), QStringLiteral("--jour"), QStringLiteral("lundi")} << true
        << ok
        << QStringLiteral("France 2\t20:40\t22:30\tLe film\nFrance 2\t22:30\t23:30\tDébat\nArte\t\t\t\n"
                          "%1\t20:50\t22:00\tLe \"grand\" soir à l'Élysée & <co>\n")
               .arg(tele);
    QTest::newRow("a name after the kept days")
        << QStringList{QStringLiteral("--ce-soir"), QStringLiteral("--jour"), QStringLiteral("jeudi")} << true
        << refus
        << QStringLiteral("Le jeudi 10 n'est pas un des jours gardés : choisissez un jour du lundi 7 au "
                          "mercredi 9.");
    for (const char* faux : {"2026-13-01", "2026-12-7", "lundi 8", "07/12/2026", ""})
        QTest::addRow("malformed: \"%s\"", faux)
            << QStringList{QStringLiteral("--ce-soir"), QStringLiteral("--jour"), QString::fromUtf8(faux)}
            << true << refus << QStringLiteral("Jour incorrect : « %1 »").arg(QString::fromUtf8(faux));
    QTest::newRow("without --ce-soir")
        << QStringList{QStringLiteral("--maintenant"), QStringLiteral("--jour"), QStringLiteral("demain")}
        << true << refus << QStringLiteral("--jour va avec --ce-soir");
}

void test_terminal::ce_soir_jour() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, avec_semaine);
    QFETCH(int, statut);
    QFETCH(QString, attendu);
    const QString base = avec_semaine ? semaine_ : base_;
    const resultat r =
        lancer(arguments + QStringList{QStringLiteral("--base"), base}, a(0, QStringLiteral("21:00")));
    QCOMPARE(r.statut, std::optional<int>(statut));
    if (statut != terminal::reussite) {
        QVERIFY2(r.erreurs.contains(attendu), qPrintable(r.erreurs));
        QCOMPARE(r.sortie, QString());
        return;
    }
    QCOMPARE(r.erreurs, QString());
    if (arguments.contains(QStringLiteral("--json")))
        QCOMPARE(QString::fromUtf8(QJsonDocument::fromJson(r.sortie.toUtf8()).toJson(QJsonDocument::Compact)),
                 attendu);
    else
        QCOMPARE(r.sortie, attendu);
}

void test_terminal::export_semaine() {
    const resultat r =
        lancer({QStringLiteral("--exporter-xmltv"), QStringLiteral("-"), QStringLiteral("--base"), semaine_});
    QCOMPARE(r.erreurs, QString());
    QCOMPARE(r.statut, std::optional<int>(terminal::reussite));
    const QByteArray document = r.sortie.toUtf8();

    // The new elements, in the DTD's order inside their programme; Arte's file: address is left out.
    for (const char* morceau :
         {R"(<icon src="http://127.0.0.1:1/logos/france%202.png?taille=64&amp;fond=%22blanc%22"/>)",
          "<date>2026</date>", "<category lang=\"fr\">Football</category>",
          "<premiere/>\n    <star-rating>\n      <value>3/5</value>", "<previously-shown/>",
          "<value>4.5/5</value>", "<title lang=\"fr\">Matin</title>"})
        QVERIFY2(document.contains(morceau), morceau);
    QVERIFY(!document.contains("file:"));
    QCOMPARE(document.count("<icon "), 1);

    // Read back: France 2's whole week and its details, its icon, and Arte's rows without a week.
    const lecture_xmltv l = lire_xmltv(document, essais::dh_terminal(0, QStringLiteral("12:00")));
    QVERIFY2(l.ok, qPrintable(l.erreur));
    const std::vector<fiche_programme>& relue = l.semaine.value(QStringLiteral("France2.fr"));
    QCOMPARE(relue.size(), semaine_france2_.size());
    for (size_t i = 0; i < relue.size(); ++i) {
        QCOMPARE(relue[i].programme, semaine_france2_[i].programme);
        QCOMPARE(relue[i].hdeb, semaine_france2_[i].hdeb);
        QCOMPARE(relue[i].hfin, semaine_france2_[i].hfin);
        QCOMPARE(relue[i].details, semaine_france2_[i].details);
    }
    QCOMPARE(l.icones.value(QStringLiteral("France2.fr")),
             QStringLiteral("http://127.0.0.1:1/logos/france%202.png?taille=64&fond=%22blanc%22"));
    QCOMPARE(l.semaine.value(QStringLiteral("3.zapo-tv")).size(), size_t(1));

    const QString validateur = QStandardPaths::findExecutable(QStringLiteral("tv_validate_file"));
    if (validateur.isEmpty())
        QSKIP("tv_validate_file (xmltv-util) is missing: scripts/installer_dependances.sh --tests");
    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("semaine.xml")));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(document) == document.size());
    f.close();
    QProcess v;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XMLTV_SUPPLEMENT"), QStringLiteral("/usr/share/xmltv"));
    v.setProcessEnvironment(env);
    v.setProcessChannelMode(QProcess::MergedChannels);
    v.start(validateur, {f.fileName()});
    QVERIFY(v.waitForFinished(120000));
    QVERIFY2(v.exitStatus() == QProcess::NormalExit && v.exitCode() == 0, v.readAll().constData());
}

// A user name and password a feed put in a logo's address stay out of the export.
void test_terminal::export_icone_sans_identifiants() {
    essais::dossier_essai d;
    QVERIFY(d.valide());
    QFile::remove(d.base());
    QVERIFY(QFile::copy(semaine_, d.base()));
    QFile::setPermissions(d.base(), QFile::ReadOwner | QFile::WriteOwner);
    essais::executer_sql(d.base(), "UPDATE logos_chaines SET adresse = "
                                   "'https://ami:secret@127.0.0.1:8443/logo.png?t=1' WHERE num_chaine = 2");
    const resultat r =
        lancer({QStringLiteral("--exporter-xmltv"), QStringLiteral("-"), QStringLiteral("--base"), d.base()});
    QCOMPARE(r.statut, std::optional<int>(terminal::reussite));
    QVERIFY2(r.sortie.contains(QStringLiteral("<icon src=\"https://127.0.0.1:8443/logo.png?t=1\"/>")),
             qPrintable(r.sortie.left(2000)));
    QVERIFY(!r.sortie.contains(QStringLiteral("secret")));
}

void test_terminal::bases_refusees_data() {
    QTest::addColumn<QByteArray>("contenu"); // "" = no file; "coupée" = the test base cut in half
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("introuvable");
    QTest::newRow("empty") << QByteArray("vide") << QStringLiteral("est vide");
    QTest::newRow("cut") << QByteArray("coupée") << QStringLiteral("incomplet");
    QTest::newRow("text") << QByteArray("texte") << QStringLiteral("n'est pas une base de données");
    QTest::newRow("foreign") << QByteArray("étrangère") << QStringLiteral("la table « maj » est absente");
}

void test_terminal::bases_refusees() {
    QFETCH(QByteArray, contenu);
    QFETCH(QString, message);
    QTemporaryDir d;
    const QString chemin = d.filePath(QStringLiteral("programmes.mdb"));
    if (contenu == "vide") {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (contenu == "coupée") {
        QFile src(base_);
        QVERIFY(src.open(QIODevice::ReadOnly));
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(src.read(src.size() / 2));
    } else if (contenu == "texte") {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Ceci n'est pas une base.\n").repeated(400));
    } else if (contenu == "étrangère") {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(chemin.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE autre(x); INSERT INTO autre VALUES (1);", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    const QStringList avant = voisins(chemin);
    const QByteArray octets = empreinte(chemin);
    for (const QString& commande :
         {QStringLiteral("--maintenant"), QStringLiteral("--ce-soir"), QStringLiteral("--exporter-xmltv")}) {
        QStringList args{commande, QStringLiteral("--base"), chemin};
        if (commande == QLatin1String("--exporter-xmltv"))
            args.insert(1, QStringLiteral("-"));
        const resultat r = lancer(args, a(0, QStringLiteral("21:00")));
        QCOMPARE(r.statut, std::optional<int>(terminal::base_inutilisable));
        QCOMPARE(r.sortie, QString());
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        QVERIFY(r.erreurs.contains(chemin));
        QCOMPARE(empreinte(chemin), octets);
        QCOMPARE(voisins(chemin), avant);
    }
}

void test_terminal::lignes_incorrectes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("statut"); // -1: not a terminal command
    QTest::newRow("nothing") << QStringList{} << -1;
    QTest::newRow("two commands") << QStringList{QStringLiteral("--maintenant"), QStringLiteral("--ce-soir")}
                                  << int(terminal::ligne_incorrecte);
    QTest::newRow("json alone") << QStringList{QStringLiteral("--json")} << int(terminal::ligne_incorrecte);
    QTest::newRow("json with export")
        << QStringList{QStringLiteral("--json"), QStringLiteral("--exporter-xmltv"), QStringLiteral("-")}
        << int(terminal::ligne_incorrecte);
    QTest::newRow("stray argument") << QStringList{QStringLiteral("--maintenant"), QStringLiteral("tf1")}
                                    << int(terminal::ligne_incorrecte);
    QTest::newRow("export over the base")
        << QStringList{QStringLiteral("--exporter-xmltv"), QStringLiteral("=base")}
        << int(terminal::ecriture_impossible);
    QTest::newRow("export into a missing folder")
        << QStringList{QStringLiteral("--exporter-xmltv"), QStringLiteral("/nonexistent/zapo/guide.xml")}
        << int(terminal::ecriture_impossible);
}

void test_terminal::lignes_incorrectes() {
    QFETCH(QStringList, arguments);
    QFETCH(int, statut);
    for (QString& x : arguments)
        if (x == QLatin1String("=base"))
            x = base_;
    const QByteArray octets = empreinte(base_);
    const resultat r =
        lancer(arguments + QStringList{QStringLiteral("--base"), base_}, a(0, QStringLiteral("21:00")));
    if (statut < 0 && arguments.isEmpty()) {
        // --base alone is refused; with no option at all the window starts.
        QCOMPARE(lancer({}).statut, std::nullopt);
        return;
    }
    QCOMPARE(r.statut, std::optional<int>(statut));
    QCOMPARE(r.sortie, QString());
    QVERIFY(!r.erreurs.isEmpty());
    if (arguments.contains(QStringLiteral("/nonexistent/zapo/guide.xml")))
        QVERIFY2(r.erreurs.contains(QStringLiteral("le dossier n'existe pas")), qPrintable(r.erreurs));
    QCOMPARE(empreinte(base_), octets);
}

void test_terminal::base_ouverte_ailleurs() {
    // A running Zapo-TV in the middle of an update: WAL mode, a write not committed.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(base_.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE; DELETE FROM liste;", nullptr,
                          nullptr, nullptr),
             SQLITE_OK);
    const resultat r = lancer({QStringLiteral("--maintenant"), QStringLiteral("--base"), base_},
                              a(0, QStringLiteral("21:00")));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(r.erreurs, QString());
    QCOMPARE(r.statut, std::optional<int>(terminal::reussite));
    QVERIFY(r.sortie.startsWith(QStringLiteral("France 2\t20:40\t22:30\tLe film\t18\n")));
}

void test_terminal::heures_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("xmltv");
    QTest::addColumn<QString>("iso");
    QTest::newRow("winter") << QDateTime(QDate(2026, 12, 7), QTime(20, 50))
                            << QStringLiteral("20261207205000 +0100")
                            << QStringLiteral("2026-12-07T20:50:00+01:00");
    QTest::newRow("summer") << QDateTime(QDate(2026, 7, 14), QTime(0, 5, 30))
                            << QStringLiteral("20260714000530 +0200")
                            << QStringLiteral("2026-07-14T00:05:30+02:00");
    // 02:30 on 29 March 2026 does not exist in Paris: that night's first offset.
    QTest::newRow("spring gap") << QDateTime() << QStringLiteral("20260329023000 +0100")
                                << QStringLiteral("2026-03-29T02:30:00+01:00");
}

void test_terminal::heures() {
    QFETCH(QDateTime, moment);
    QFETCH(QString, xmltv);
    QFETCH(QString, iso);
    const date_heure d = moment.isValid() ? date_heure::depuis_qdatetime(moment)
                                          : date_heure::depuis_date(QDate(2026, 3, 29), 2, 30);
    QCOMPARE(terminal::heure_xmltv(d), xmltv);
    QCOMPARE(terminal::heure_iso(d), iso);
}

void test_terminal::ce_soir_long_data() {
    QTest::addColumn<int>("avant"); // one-minute rows of the morning
    QTest::addColumn<int>("soir");  // rows of 21:00 to 22:00, all picked
    QTest::addColumn<int>("apres"); // one-minute rows at 22:00
    QTest::newRow("few") << 3 << 2 << 3;
    QTest::newRow("a long morning") << 1500 << 2 << 10;
    QTest::newRow("many picks") << 700 << 1300 << 300;
}

void test_terminal::ce_soir_long() {
    // A channel with many rows is thinned as it is read: the picks stay the same, in order.
    QFETCH(int, avant);
    QFETCH(int, soir);
    QFETCH(int, apres);
    essais::dossier_essai d;
    QVERIFY(d.valide());
    std::vector<ligne_panneau> toutes;
    {
        donnees::base_programmes b(d.base());
        b.ajouter_chaine({2, QStringLiteral("France 2"), QString(), 1});
        donnees::transaction ecriture(b);
        const auto ajouter = [&](date_heure deb, date_heure fin, const QString& titre) {
            b.ajouter_programme({titre, deb, fin - deb, fin}, 2);
            toutes.push_back({deb, fin, titre, 2, fin - deb});
        };
        for (int i = 0; i < avant; ++i)
            ajouter(essais::dh_terminal(0, QStringLiteral("08:00")) + date_heure::duree_hm(0, i % 600),
                    essais::dh_terminal(0, QStringLiteral("08:01")) + date_heure::duree_hm(0, i % 600),
                    QStringLiteral("matin %1").arg(i));
        for (int i = 0; i < soir; ++i)
            ajouter(essais::dh_terminal(0, QStringLiteral("21:00")),
                    essais::dh_terminal(0, QStringLiteral("22:00")), QStringLiteral("soir %1").arg(i));
        for (int i = 0; i < apres; ++i)
            ajouter(essais::dh_terminal(0, QStringLiteral("22:00")),
                    essais::dh_terminal(0, QStringLiteral("22:01")), QStringLiteral("nuit %1").arg(i));
        ecriture.valider();
    }
    const date_heure t = essais::dh_terminal(0, QStringLiteral("20:00"));
    donnees::base_programmes b(d.base());
    const std::vector<terminal::soir_chaine> v = terminal::calculer_ce_soir(b, t);
    QCOMPARE(v.size(), size_t(1));
    QCOMPARE(v[0].programmes.size(), std::min(size_t(soir), soir_par_chaine));
    const std::vector<ligne_panneau> attendu = ce_soir(toutes, jour_programmes(toutes[0].hdeb, t), t);
    for (size_t i = 0; i < v[0].programmes.size(); ++i)
        QCOMPARE(v[0].programmes[i].programme, attendu[i].programme);
}

void test_terminal::filtre_en_cours_data() {
    // Stored values around 21:00 on the 7th; numbers are day counts.
    const double n = essais::dh_terminal(0, QStringLiteral("21:00")).en_jours();
    const double s = 1.0 / 86400.0;
    QTest::addColumn<QVariant>("hdeb");
    QTest::addColumn<QVariant>("hfin");
    QTest::newRow("on") << QVariant(n - 600 * s) << QVariant(n + 600 * s);
    QTest::newRow("starts now") << QVariant(n) << QVariant(n + 600 * s);
    QTest::newRow("starts 0.4 s before") << QVariant(n - 0.4 * s) << QVariant(n + 600 * s);
    QTest::newRow("starts 0.6 s before") << QVariant(n - 0.6 * s) << QVariant(n + 600 * s);
    QTest::newRow("starts 0.4 s after") << QVariant(n + 0.4 * s) << QVariant(n + 600 * s);
    QTest::newRow("ends now") << QVariant(n - 600 * s) << QVariant(n);
    QTest::newRow("ends 0.6 s after") << QVariant(n - 600 * s) << QVariant(n + 0.6 * s);
    QTest::newRow("ends 0.4 s after") << QVariant(n - 600 * s) << QVariant(n + 0.4 * s);
    QTest::newRow("whole days") << QVariant(qint64(n)) << QVariant(qint64(n) + 1);
    QTest::newRow("start as text") << QVariant(QStringLiteral("2026-12-07 20:00")) << QVariant(n + 600 * s);
    QTest::newRow("start missing") << QVariant() << QVariant(n + 600 * s);
    QTest::newRow("start past year 9999") << QVariant(3.0e6) << QVariant(n + 600 * s);
    QTest::newRow("end past year 9999") << QVariant(n - 600 * s) << QVariant(3.0e6);
    QTest::newRow("end as text") << QVariant(n - 600 * s) << QVariant(QStringLiteral("demain"));
    QTest::newRow("later") << QVariant(n + 600 * s) << QVariant(n + 1200 * s);
}

void test_terminal::filtre_en_cours() {
    // Leaving rows to the engine must never change what is on now.
    QFETCH(QVariant, hdeb);
    QFETCH(QVariant, hfin);
    essais::dossier_essai d;
    QVERIFY(d.valide());
    {
        essais::base_brute b(d.base());
        donnees::requete r(
            b.poignee(),
            "INSERT INTO liste (hdeb, hfin, programme, chaine, duree) VALUES (?1, ?2, 'x', 2, ?3)", d.base());
        for (int i = 0; i < 2; ++i) {
            const QVariant& v = i == 0 ? hdeb : hfin;
            if (v.isNull())
                continue; // a parameter left unbound is NULL
            else if (v.typeId() == QMetaType::QString)
                r.lier(i + 1, v.toString());
            else if (v.typeId() == QMetaType::LongLong)
                r.lier(i + 1, v.toLongLong());
            else
                r.lier(i + 1, v.toDouble());
        }
        r.lier(3, 600.0 / 86400.0);
        r.executer();
    }
    const date_heure t = essais::dh_terminal(0, QStringLiteral("21:00"));
    calcul_panneau tout(0, t);
    calcul_panneau filtre(0, t);
    donnees::base_programmes b(d.base());
    b.parcourir_liste(
        [&](const donnees::ligne_liste& l) { tout.ajouter(l.hdeb, l.hfin, l.programme, l.chaine, l.duree); });
    b.parcourir_peut_etre_en_cours(t, [&](const donnees::ligne_liste& l) {
        filtre.ajouter(l.hdeb, l.hfin, l.programme, l.chaine, l.duree);
    });
    QCOMPARE(filtre.resultat().par_chaine, tout.resultat().par_chaine);
}

void test_terminal::dossier_lecture_seule_data() {
    QTest::addColumn<bool>("wal_present");
    QTest::newRow("closed cleanly") << false;
    QTest::newRow("an empty -wal left beside it") << true;
}

void test_terminal::dossier_lecture_seule() {
    QFETCH(bool, wal_present);
    if (!essais::espace_montage_prive())
        QSKIP("a read-only folder needs root (private mount namespace)");
    essais::dossier_essai d;
    QVERIFY(d.valide());
    essais::remplir_base_terminal(d.base());
    if (wal_present) {
        QFile f(d.base() + QStringLiteral("-wal"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(essais::monter_lecture_seule(d.chemin()));
    const QStringList avant = voisins(d.base());
    const resultat r = lancer({QStringLiteral("--ce-soir"), QStringLiteral("--base"), d.base()},
                              a(1, QStringLiteral("00:10")));
    essais::demonter(d.chemin());
    QCOMPARE(r.erreurs, QString());
    QCOMPARE(r.statut, std::optional<int>(terminal::reussite));
    QVERIFY(r.sortie.startsWith(QStringLiteral("France 2\t23:30\t00:40\tNuit blanche\n")));
    QCOMPARE(voisins(d.base()), avant);
}

void test_terminal::journaux_laisses_data() {
    QTest::addColumn<bool>("wal"); // a -wal holding a committed change
    QTest::addColumn<bool>("shm");
    QTest::newRow("ni -wal ni -shm") << false << false;
    QTest::newRow("-shm seul") << false << true;
    QTest::newRow("-wal seul") << true << false;
    QTest::newRow("-wal et -shm") << true << true;
}

// Whatever journal files a base was left with, each command makes none, and
// sees what was committed to the -wal.
void test_terminal::journaux_laisses() {
    QFETCH(bool, wal);
    QFETCH(bool, shm);
    QTemporaryDir source;
    QTemporaryDir dossier;
    QVERIFY(source.isValid() && dossier.isValid());
    const QString ecrite = source.filePath(QStringLiteral("programmes.mdb"));
    const QString base = dossier.filePath(QStringLiteral("programmes.mdb"));
    QVERIFY(QFile::copy(base_, ecrite));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(ecrite.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                          "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                          "UPDATE liste SET programme='Le film, version longue' WHERE programme='Le film'",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    // Taken as a copy that died would leave them: committed, never checkpointed.
    if (wal) {
        QStringList suffixes{QString(), QStringLiteral("-wal")};
        if (shm)
            suffixes << QStringLiteral("-shm");
        for (const QString& suffixe : suffixes)
            QVERIFY(QFile::copy(ecrite + suffixe, base + suffixe));
    }
    QCOMPARE(sqlite3_close(db), SQLITE_OK);
    if (!wal) {
        QVERIFY(QFile::copy(ecrite, base));
        if (shm) {
            QFile f(base + QStringLiteral("-shm"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    const QStringList avant = voisins(base);
    QCOMPARE(avant.contains(QStringLiteral("programmes.mdb-wal")), wal);
    QCOMPARE(avant.contains(QStringLiteral("programmes.mdb-shm")), shm);
    const QString cible = QDir(source.path()).filePath(QStringLiteral("guide.xml"));
    const QList<QStringList> commandes{{QStringLiteral("--maintenant")},
                                       {QStringLiteral("--ce-soir"), QStringLiteral("--json")},
                                       {QStringLiteral("--exporter-xmltv"), cible}};
    for (const QStringList& c : commandes) {
        const resultat r =
            lancer(c + QStringList{QStringLiteral("--base"), base}, a(0, QStringLiteral("21:00")));
        QCOMPARE(r.erreurs, QString());
        QCOMPARE(r.statut, std::optional<int>(terminal::reussite));
        QCOMPARE(voisins(base), avant);
        if (c.first() == QLatin1String("--maintenant"))
            QVERIFY2(r.sortie.startsWith(QStringLiteral("France 2\t20:40\t22:30\tLe film, version longue\t")),
                     qPrintable(r.sortie));
    }
}

void test_terminal::cibles_speciales_data() {
    QTest::addColumn<QStringList>("arguments"); // "=cible" is the target's path
    // "/dev/…" itself, "tube": a FIFO someone reads, "fd": /dev/fd/N of a pipe someone
    // reads, "fd fermé": of a pipe nobody reads, "dossier": a folder
    QTest::addColumn<QString>("cible");
    QTest::addColumn<QString>("sortie"); // standard output: a buffer, or this device
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("erreur");
    const QStringList exporter{QStringLiteral("--exporter-xmltv"), QStringLiteral("=cible")};
    const QStringList exporter_sortie{QStringLiteral("--exporter-xmltv"), QStringLiteral("-")};
    const QString plein = QStringLiteral("il ne reste plus de place.\n");
    const QString sortie_pleine = QStringLiteral("Impossible d'écrire sur la sortie standard : ") + plein;
    QTest::newRow("/dev/null") << exporter << "/dev/null" << QString() << 0 << QString();
    QTest::newRow("/dev/full") << exporter << "/dev/full" << QString() << 3
                               << QStringLiteral("Impossible d'écrire le fichier « /dev/full » : ") + plein;
    // Nothing is made among the devices, even as root.
    QTest::newRow("/dev, absent") << exporter << "/dev/zapo-tv-absent" << QString() << 3
                                  << QStringLiteral("ce périphérique n'existe pas.\n");
    QTest::newRow("tube nommé lu") << exporter << "tube" << QString() << 0 << QString();
    QTest::newRow("/dev/fd/N lu") << exporter << "fd" << QString() << 0 << QString();
    QTest::newRow("/dev/fd/N sans lecteur")
        << exporter << "fd fermé" << QString() << 3
        << QStringLiteral("le programme qui lisait la sortie l'a fermée.\n");
    QTest::newRow("dossier") << exporter << "dossier" << QString() << 3
                             << QStringLiteral("c'est un dossier.\n");
    QTest::newRow("export, sortie pleine")
        << exporter_sortie << QString() << "/dev/full" << 3 << sortie_pleine;
    QTest::newRow("maintenant, sortie pleine")
        << QStringList{QStringLiteral("--maintenant")} << QString() << "/dev/full" << 4 << sortie_pleine;
    QTest::newRow("ce soir json, sortie pleine")
        << QStringList{QStringLiteral("--ce-soir"), QStringLiteral("--json")} << QString() << "/dev/full" << 4
        << sortie_pleine;
}

void test_terminal::cibles_speciales() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, cible);
    QFETCH(QString, sortie);
    QFETCH(int, statut);
    QFETCH(QString, erreur);
    QTemporaryDir d;
    // The document a regular file gets, to compare with what a reader got.
    const QString fichier = d.filePath(QStringLiteral("guide.xml"));
    QCOMPARE(lancer({QStringLiteral("--exporter-xmltv"), fichier, QStringLiteral("--base"), base_}).statut,
             std::optional<int>(terminal::reussite));
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray document = f.readAll();
    QVERIFY(document.endsWith("</tv>\n"));

    QString chemin = cible;
    int tuyau[2] = {-1, -1};
    QByteArray lu;
    std::thread lecteur;
    if (cible == QLatin1String("tube")) {
        chemin = d.filePath(QStringLiteral("tube"));
        QCOMPARE(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
        lecteur = std::thread([&] {
            QFile t(chemin);
            if (t.open(QIODevice::ReadOnly))
                lu = t.readAll();
        });
    } else if (cible.startsWith(QLatin1String("fd"))) {
        QCOMPARE(::pipe2(tuyau, O_CLOEXEC), 0);
        chemin = QStringLiteral("/dev/fd/%1").arg(tuyau[1]);
        if (cible == QStringLiteral("fd fermé"))
            ::close(std::exchange(tuyau[0], -1));
        else
            lecteur = std::thread([&] {
                char tampon[4096];
                for (ssize_t n; (n = ::read(tuyau[0], tampon, sizeof tampon)) > 0;)
                    lu.append(tampon, n);
            });
    } else if (cible == QLatin1String("dossier")) {
        chemin = d.filePath(QStringLiteral("dossier"));
        QVERIFY(QDir().mkdir(chemin));
    }
    for (QString& a : arguments)
        a.replace(QStringLiteral("=cible"), chemin);
    std::optional<terminal::sortie_fd> peripherique;
    int fd_sortie = -1;
    if (!sortie.isEmpty()) {
        fd_sortie = ::open(QFile::encodeName(sortie).constData(), O_WRONLY | O_CLOEXEC);
        QVERIFY(fd_sortie >= 0);
        peripherique.emplace(fd_sortie, true);
    }
    const QStringList avant = voisins(base_);
    const QByteArray contenu = empreinte(base_);
    const QFileInfo info_avant(chemin);

    const resultat r = lancer(arguments + QStringList{QStringLiteral("--base"), base_},
                              a(0, QStringLiteral("21:00")), peripherique ? &*peripherique : nullptr);
    if (tuyau[1] >= 0)
        ::close(tuyau[1]);
    if (lecteur.joinable()) {
        // A reader still waiting for a writer is let go rather than left hanging.
        if (cible == QLatin1String("tube"))
            if (const int w = ::open(QFile::encodeName(chemin).constData(), O_WRONLY | O_NONBLOCK); w >= 0)
                ::close(w);
        lecteur.join();
    }
    if (tuyau[0] >= 0)
        ::close(tuyau[0]);

    QVERIFY2(r.statut == std::optional<int>(statut), qPrintable(r.erreurs));
    if (erreur.isEmpty())
        QCOMPARE(r.erreurs, QString());
    else
        QVERIFY2(r.erreurs.endsWith(erreur), qPrintable(r.erreurs));
    if (cible == QLatin1String("tube") || cible == QLatin1String("fd"))
        QVERIFY2(lu == document, lu.right(200).constData());
    // Never replaced: a device stays a device, a FIFO a FIFO, a folder a folder.
    if (!cible.isEmpty() && !cible.startsWith(QLatin1String("fd"))) {
        const QFileInfo apres(chemin);
        QVERIFY(!apres.isFile());
        QCOMPARE(apres.isDir(), info_avant.isDir());
    }
    QCOMPARE(QFileInfo::exists(chemin), info_avant.exists());
    if (cible.startsWith(QLatin1String("/dev/")) && info_avant.exists()) {
        struct stat s {};
        QCOMPARE(::stat(QFile::encodeName(chemin).constData(), &s), 0);
        QVERIFY(S_ISCHR(s.st_mode));
    }
    // Nothing left beside the target, nothing of the base changed.
    if (cible == QLatin1String("tube") || cible == QLatin1String("dossier")) {
        QStringList attendus{QStringLiteral("guide.xml"), QFileInfo(chemin).fileName()};
        attendus.sort();
        QCOMPARE(
            QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            attendus);
    }
    QCOMPARE(empreinte(base_), contenu);
    QCOMPARE(voisins(base_), avant);
}

void test_terminal::avant_le_premier_demarrage() {
    // The default base is not there yet: the command says to start Zapo-TV once.
    if (QFileInfo::exists(terminal::chemin_base_par_defaut()))
        QSKIP("une base est déjà à la place par défaut");
    for (const char* commande : {"--maintenant", "--ce-soir"}) {
        const resultat r = lancer({QString::fromLatin1(commande)});
        QCOMPARE(r.statut, std::optional<int>(terminal::base_inutilisable));
        QVERIFY2(r.erreurs.contains(QStringLiteral("Démarrez Zapo-TV une fois")), qPrintable(r.erreurs));
        QVERIFY(r.sortie.isEmpty());
    }
    QVERIFY(!QFileInfo::exists(terminal::chemin_base_par_defaut()));
}

// A base filled by an older version, or by hand, may hold controls no reader
// keeps today: C1 (U+009B is a terminal's CSI, U+009D its OSC) and the
// bidirectional overrides and isolates. Each is a space in a line, as C0 is;
// the direction marks stay, as letters do.
void test_terminal::controles_inertes_data() {
    QTest::addColumn<QString>("brut");
    QTest::addColumn<QString>("montre");
    QTest::newRow("CSI") << QStringLiteral("Film\u009B2J") << QStringLiteral("Film 2J");
    QTest::newRow("OSC and ST") << QStringLiteral("\u009D0;titre\u009CFin") << QStringLiteral(" 0;titre Fin");
    QTest::newRow("NEL and C1 edges")
        << QStringLiteral("a\u0080b\u0085c\u009Fd") << QStringLiteral("a b c d");
    QTest::newRow("escape and bell") << QStringLiteral("\u001B[31mRouge\u0007")
                                     << QStringLiteral(" [31mRouge ");
    QTest::newRow("right-to-left override")
        << QStringLiteral("Journal \u202Efdp.exe") << QStringLiteral("Journal  fdp.exe");
    QTest::newRow("embeddings") << QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd")
                                << QStringLiteral(" a b c d");
    QTest::newRow("isolates") << QStringLiteral("\u2066a\u2067b\u2068c\u2069") << QStringLiteral(" a b c ");
    QTest::newRow("marks stay") << QStringLiteral("a\u200Eb\u200Fc\u061C")
                                << QStringLiteral("a\u200Eb\u200Fc\u061C");
    QTest::newRow("line separators") << QStringLiteral("a\u2028b\u2029c\nd") << QStringLiteral("a b c d");
}

void test_terminal::controles_inertes() {
    QFETCH(QString, brut);
    QFETCH(QString, montre);
    essais::dossier_essai dossier;
    QVERIFY(dossier.valide());
    {
        donnees::base_programmes b(dossier.base());
        b.ajouter_chaine({2, brut, QStringLiteral("http://127.0.0.1:1/a.html"), 2});
        fiche_programme f;
        f.programme = brut;
        f.hdeb = essais::dh_terminal(0, QStringLiteral("20:40"));
        f.hfin = essais::dh_terminal(0, QStringLiteral("22:30"));
        f.duree = f.hfin - f.hdeb;
        zapo::donnees::transaction ecriture_b(b);
        b.ajouter_programme(f, 2);
        ecriture_b.valider();
    }
    const QStringList base{QStringLiteral("--base"), dossier.base()};
    const resultat maintenant =
        lancer(QStringList{QStringLiteral("--maintenant")} + base, a(0, QStringLiteral("21:00")));
    QCOMPARE(maintenant.statut, std::optional<int>(terminal::reussite));
    QCOMPARE(maintenant.sortie, QStringLiteral("%1\t20:40\t22:30\t%1\t18\n").arg(montre));
    const resultat soir =
        lancer(QStringList{QStringLiteral("--ce-soir")} + base, a(0, QStringLiteral("21:00")));
    QCOMPARE(soir.statut, std::optional<int>(terminal::reussite));
    QCOMPARE(soir.sortie, QStringLiteral("%1\t20:40\t22:30\t%1\n").arg(montre));
}

QTEST_GUILESS_MAIN(test_terminal)
#include "test_terminal.moc"
