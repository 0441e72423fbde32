// Desktop entries read as text: the group and keys taken, the Exec line split into arguments,
// and the folders (POSIX paths) where entries and programs are looked for.
#include "platform/posix/desktop_entries_posix.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

TEST(DesktopEntryText, TakesTheEntryGroupKeysWithTheirEscapes) {
  const auto entry = parse_desktop_entry(
      "# commentaire\n"
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name = Text Editor \n"
      "Name[de]=Texteditor\n"
      "Name[fr]=Éditeur de texte\n"
      "Name[fr]=doublon ignoré\n"
      "GenericName[fr]=Éditeur\\sde\\tfichiers\n"
      "Keywords[fr]=texte;brouillon\\;note;;\n"
      "Categories=GNOME;Utility;TextEditor;\r\n"
      "Exec=gedit --new-window \\\\\"%U\\\\\"\n"
      "TryExec=gedit\n"
      "Path=/tmp/travail\n"
      "Terminal=true\n"
      "NoDisplay=true\n"
      "Icon=gedit\n"
      "[Desktop Action new-window]\n"
      "Name=New Window\n"
      "Exec=gedit --other\n");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->type, "Application");
  EXPECT_EQ(entry->name, "Text Editor");
  EXPECT_EQ(entry->name_fr, "Éditeur de texte");
  EXPECT_EQ(entry->generic_name_fr, "Éditeur de\tfichiers");
  EXPECT_EQ(entry->keywords_fr, (Arguments{"texte", "brouillon;note"}));
  EXPECT_EQ(entry->categories, (Arguments{"GNOME", "Utility", "TextEditor"}));
  EXPECT_EQ(entry->exec, "gedit --new-window \\\"%U\\\"");
  EXPECT_EQ(entry->try_exec, "gedit");
  EXPECT_EQ(entry->working_folder, "/tmp/travail");
  EXPECT_EQ(entry->icon, "gedit");
  EXPECT_TRUE(entry->terminal);
  EXPECT_TRUE(entry->no_display);
  EXPECT_FALSE(entry->hidden);

  EXPECT_FALSE(parse_desktop_entry("[Desktop Action x]\nExec=y\n"));
  EXPECT_FALSE(parse_desktop_entry(""));
  const auto hidden = parse_desktop_entry("[Desktop Entry]\nHidden=true\nTerminal=false\n");
  ASSERT_TRUE(hidden);
  EXPECT_TRUE(hidden->hidden);
  EXPECT_FALSE(hidden->terminal);
}

struct ExecCase {
  std::string_view exec;
  std::expected<Arguments, std::string> arguments;
};

TEST(DesktopExecLine, SplitsQuotesEscapesAndFieldCodes) {
  const ExecFields fields{.icon = "org.exemple.Outil", .name = "Outil génial", .file = "/apps/outil.desktop"};
  const ExecCase cases[] = {
      {"firefox %u", Arguments{"firefox"}},
      {"vlc --started-from-file %U", Arguments{"vlc", "--started-from-file"}},
      {"  gimp   %F  ", Arguments{"gimp"}},
      {"outil %f%F %d %D %n %N %v %m", Arguments{"outil"}},
      {"outil --fichier=%f", Arguments{"outil", "--fichier="}},
      {"outil %i --nom %c", Arguments{"outil", "--icon", "org.exemple.Outil", "--nom", "Outil génial"}},
      {"outil --depuis=%k", Arguments{"outil", "--depuis=/apps/outil.desktop"}},
      {"outil 100%%", Arguments{"outil", "100%"}},
      {"\"/opt/Mon Outil/outil\" --titre \"un \\\"beau\\\" titre\"",
       Arguments{"/opt/Mon Outil/outil", "--titre", "un \"beau\" titre"}},
      {"sh -c \"echo \\$HOME \\`id\\` \\\\ fin\"", Arguments{"sh", "-c", "echo $HOME `id` \\ fin"}},
      {"outil \"\" a\"b c\"d", Arguments{"outil", "", "ab cd"}},
      {"outil $HOME ; rm -rf ~ | x", Arguments{"outil", "$HOME", ";", "rm", "-rf", "~", "|", "x"}},
      {"outil \"%u\"", Arguments{"outil", ""}},
      {"outil \"non fermé", std::unexpected(std::string("ligne Exec invalide (guillemet non fermé)"))},
      {"outil %x", std::unexpected(std::string("ligne Exec invalide (code de champ inconnu « %x »)"))},
      {"outil %", std::unexpected(std::string("ligne Exec invalide (« % » seul à la fin)"))},
      {"%U", std::unexpected(std::string("ligne Exec vide"))},
      {"", std::unexpected(std::string("ligne Exec vide"))},
  };
  for (const ExecCase& c : cases) EXPECT_EQ(split_exec_line(c.exec, fields), c.arguments) << c.exec;

  EXPECT_EQ(split_exec_line("outil %i", ExecFields{}), Arguments{"outil"}) << "no icon, no argument";
}

TEST(DesktopExecLine, TheEntryGivesItsOwnFields) {
  DesktopEntry entry{.file = "/a/b.desktop", .name = "B", .name_fr = "Bé", .exec = "b %c %k %i", .icon = "b-icon"};
  EXPECT_EQ(entry_command(entry), (Arguments{"b", "Bé", "/a/b.desktop", "--icon", "b-icon"}));
  entry.name_fr.clear();
  EXPECT_EQ(entry_command(entry)->at(1), "B");
}

TEST(DesktopFolders, DataHomeThenDataDirsWithTheirDefaults) {
  using Folders = std::vector<fs::path>;
  const fs::path home = "/home/marie";
  EXPECT_EQ(application_folders(std::nullopt, std::nullopt, home),
            (Folders{"/home/marie/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}));
  EXPECT_EQ(application_folders("/x/donnees", "/a:relatif::/b/", home),
            (Folders{"/x/donnees/applications", "/a/applications", "/b/applications"}));
  EXPECT_EQ(application_folders("relatif", "", std::nullopt),
            (Folders{"/usr/local/share/applications", "/usr/share/applications"}));
  EXPECT_EQ(application_folders("", "/seul", home), (Folders{"/home/marie/.local/share/applications", "/seul/applications"}));

  EXPECT_EQ(path_folders("/usr/local/bin:/usr/bin::.:bin:/home/marie/bin"),
            (Folders{"/usr/local/bin", "/usr/bin", "/home/marie/bin"}));
  EXPECT_EQ(path_folders(""), Folders{});
}

}  // namespace
}  // namespace orvane
