/*
 * Holds the menu texts in three languages and the item order of each menu, and builds from them
 * the menu bar, the popup menus and the accelerator table. A layout array lists command ids and
 * markers; BuildMenu walks it, fetches each text through FindMenuText and hands it to AppendItem,
 * which adds check state and image. Menus come out with Polish labels, and the text accessors
 * supply what is needed to relabel them by id. Item images are available only while
 * CreateMainMenuBar runs, since it alone sets the shared image source. Positions of the priority
 * menu and its submenu are relied on by FindAffinitySubmenu.
 */
#include "resources/menus.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <span>

#include "resources/ids.h"

namespace res {
namespace {

// Layout markers in the item lists below.
constexpr int kSeparator = 0;
// The markers are 0 and below, while the ids in resources/ids.h are positive, so a marker can't be
// mistaken for a command. Each one needs its own branch in BuildMenu ahead of the text lookup;
// without it the entry would find no text and vanish.
constexpr int kProblemTypeSubmenu = -1;
constexpr int kAffinitySubmenu = -2;

// Indexed by position in the menu bar and parallel to the layouts array in CreateMainMenuBar:
// moving a title here without moving its layout would put it over the wrong menu. The id is 0
// because a top menu sends no command.
const TMenuText kTopTitles[kRelabelledTopMenus] = {
    {0, L"&Plik", L"&File", L"Ф&айл"},
    {0, L"Po&zycja", L"&Position", L"Позиція"},
    {0, L"P&roblem", L"P&roblem", L"Проблема"},
    {0, L"&Widok", L"&View", L"Вид"},
    {0, L"W&ariant", L"Var&iant", L"Варіант"},
    {0, L"Z&aawansowane", L"&Advanced", L"Додатково"},
    {0, L"Priory&tet", L"Priori&ty", L"Пріоритет"},
    {0, L"P&omoc", L"&Help", L"Поміч"},
};
// Submenu titles have no command id to be looked up by, so they are kept out of kItems and have
// accessors of their own further down.
const TMenuText kProblemTypeTitle = {0, L"Typ problemu", L"Problem type", L"Тип задачі"};
const TMenuText kAffinityTitle = {0, L"Przypisanie do &procesorów", L"Processor &affinity",
                                  L"Прив'язка до процесорів"};
// One wording that names the menu in all three languages, so users can find it whatever language
// is set. It is a plain string because there is nothing to choose from.
const wchar_t* const kLanguageTitle = L"&Language/Język/Mова";

// Every relabelled item, grouped by menu in menu order.
const std::vector<TMenuText> kItems = {
    // File
    {CMD_NEW_FILE, L"&Nowy plik", L"&New file", L"Новий файл"},
    {CMD_OPEN_DEFAULT_FILE, L"&Otwórz domyślny plik programu (zoZoduvUvidadur.cp)",
     L"&Open defaulf file (zoZoduvUvidadur.cp)",
     L"Відкрийте програмний файл за замовчуванням (zoZoduvUvidadur.cp)"},
    {CMD_OPEN_SAMPLE_FILE, L"Otwórz &przykładowe kompozycje (&sample_problems.cp)",
     L"&Open sample compositions (&sample_problems.cp)", L"Відкрити зразки композицій (sample_problems.cp)"},
    {CMD_OPEN_FILE, L"Otwórz plik z problemami szachowymi (.cp) ...\tCtrl+O",
     L"Open file with chess problems (.cp) ...\tCtrl+O", L"Відкрити файл із шаховими задачами (.cp) ...\tCtrl+O"},
    // The English text spells the bound key "Ctrl + S" and items 167/168 say "Ctrl Minus" / "Ctrl Plus": each names
    // the key the accelerator table binds, in the program's own wording, so none is changed.
    {CMD_SAVE, L"&Zapisz zmiany\tCtrl+S", L"&Save changes\tCtrl + S", L"Зберегти зміни\tCtrl+S"},
    {CMD_SAVE_AS, L"Zapisz &jako...", L"Save &as...", L"Зберегти як..."},
    {CMD_APPEND_PROBLEMS, L"&Dołącz problemy z innego pliku .cp...", L"&Append problems from another .cp file...",
     L"Додати задачі з іншого файлу .cp..."},
    {CMD_REMOVE_PROBLEMS_OF_FILE, L"&Usuń problemy występujące w innym pliku .cp...",
     L"&Remove problems that are present in another .cp file...",
     L"Видалити задачі, що є в іншому файлі .cp..."},
    {CMD_EXIT, L"Za&kończ", L"E&xit", L"Вихід"},
    // Position
    {CMD_COPY, L"Kopiuj\tCtrl+C", L"Copy\tCtrl+C", L"Копіювати\tCtrl+C"},
    {CMD_COPY_NO_VARIANTS, L"Kopiuj bez wariantów", L"Copy without variants", L"Копіювати без варіантів"},
    {CMD_COPY_NO_VARIANTS_NO_TAGS, L"Kopiuj bez wariantów i tagów", L"Copy without variants or tags",
     L"Копіювати без варіантів і міток"},
    {ACC_COPY_FEN, L"Kopiuj kod FEN pozycji\tCtrl+Shift+C", L"Copy FEN code of position\tCtrl+Shift+C",
     L"Копіювати код FEN позиції\tCtrl+Shift+C"},
    {CMD_COPY_FULL_FEN, L"Kopiuj pełny kod FEN pozycji", L"Copy full FEN code of position",
     L"Копіювати повний код FEN позиції"},
    {CMD_PASTE, L"Wklej (pozycję/FEN/ruchy)\tCtrl+V", L"Paste (position/FEN/moves)\tCtrl+V",
     L"Вставити (позицію/FEN/ходи)\tCtrl+V"},
    {CMD_PASTE_MIRROR, L"Wklej jako lustrzane odbicie", L"Paste as mirror", L"Вставити дзеркально"},
    {CMD_ROTATE_POSITION, L"Obróć pozycję o 90°", L"Rotate position 90°", L"Повернути позицію на 90°"},
    {CMD_SWAP_COLOURS, L"Zamień czarne i białe", L"Swap black and white", L"Поміняти чорних і білих"},
    {CMD_SHIFT_LEFT, L"Przesuń pozycję w lewo\tCtrl+L", L"Shift position left\tCtrl+L",
     L"Зсунути позицію вліво\tCtrl+L"},
    {CMD_SHIFT_RIGHT, L"Przesuń pozycję w prawo\tCtrl+R", L"Shift position right\tCtrl+R",
     L"Зсунути позицію вправо\tCtrl+R"},
    {CMD_SHIFT_UP, L"Przesuń pozycję w górę\tCtrl+U", L"Shift position up\tCtrl+U", L"Зсунути позицію вгору\tCtrl+U"},
    {CMD_SHIFT_DOWN, L"Przesuń pozycję w dół\tCtrl+D", L"Shift position down\tCtrl+D",
     L"Зсунути позицію вниз\tCtrl+D"},
    {CMD_COPY_MOVES_SHORT, L"Kopiuj ruchy - notacja skrócona", L"Copy moves - short notation",
     L"Копіювати ходи - коротка нотація"},
    {CMD_COPY_MOVES_FULL, L"Kopiuj ruchy - notacja pełna", L"Copy moves - full notation",
     L"Копіювати ходи - повна нотація"},
    {CMD_COPY_VARIANTS_SHORT, L"Kopiuj warianty - notacja skrócona", L"Copy variants - short notation",
     L"Копіювати варіанти - коротка нотація"},
    {CMD_COPY_VARIANTS_FULL, L"Kopiuj warianty - notacja pełna", L"Copy variants - full notation",
     L"Копіювати варіанти - повна нотація"},
    {CMD_POSITION_SETTING, L"Włącz/wyłącz tryb ustawiania pozycji", L"Switch on/off position setting mode",
     L"Увімкнути/вимкнути режим встановлення позиції"},
    {CMD_STIPULATION_UP, L"Zwiększ ilość ruchów (#n)\tKliknij strzałkę w górę",
     L"Increase stipulation (#n)\tClick arrow up", L"Збільшити кількість ходів (#n)\tКлацніть стрілку вгору"},
    {CMD_STIPULATION_DOWN, L"Zmniejsz ilość ruchów (#n)\tKliknij strzałkę w dół",
     L"Decrease stipulation (#n)\tClick arrow down", L"Зменшити кількість ходів (#n)\tКлацніть стрілку вниз"},
    {CMD_STIPULATION_UP10, L"Zwiększ ilość ruchów (#n) o 10\tPrawy klawisz na strzałce w górę",
     L"Increase stipulation (#n) by 10\tRight click arrow up",
     L"Збільшити кількість ходів (#n) на 10\tПрава клавіша на стрілці вгору"},
    {CMD_STIPULATION_DOWN10, L"Zmniejsz ilość ruchów (#n) o 10\tPrawy klawisz na strzałce w dół",
     L"Decrease stipulation (#n) by 10\tRight click arrow down",
     L"Зменшити кількість ходів (#n) на 10\tПрава клавіша на стрілці вниз"},
    {CMD_UNDO_CHANGE, L"Cofnij ostatnią zmianę\tCtrl+Z", L"Undo last change\tCtrl+Z",
     L"Скасувати останню зміну\tCtrl+Z"},
    {CMD_REDO_CHANGE, L"Ponów ostatnią zmianę\tCtrl+Y", L"Redo last change\tCtrl+Y",
     L"Повторити останню зміну\tCtrl+Y"},
    // Problem (the "Problem type" submenu first)
    {CMD_TYPE_DIRECT_MATE, L"Dwu-,trzy-/wielochodówka", L"Two-,Three-/Moremover", L"Дво-,три-/багатоходівка"},
    {CMD_TYPE_SELFMATE, L"Samomat", L"Selfmate", L"Зворотний мат"},
    {CMD_TYPE_HELPMATE, L"Pomocnik", L"Helpmate", L"Кооперативний мат"},
    {CMD_SOLVE, L"&Rozwiąż problem\tF5", L"&Solve problem\tF5", L"Розв'язати задачу\tF5"},
    {CMD_ALL_SOLUTIONS, L"Znajdź &wszystkie rozwiązania (prawy klawisz na przycisku Start)\tShift+F5",
     L"Find &all solutions(right click on Start button)\tShift+F5",
     L"Знайти всі розв'язки (права клавіша на кнопці Старт)\tShift+F5"},
    {CMD_BEST_DEFENCE, L"Znajdź najlepszą obronę &czarnych\tF5", L"Find best defence for &black\tF5",
     L"Знайти найкращий захист чорних\tF5"},
    {CMD_BEST_DEFENCE_THOROUGH, L"Znajdź najlepszą obronę czarnych - &dokładniejsze szukanie\tprawy klawisz myszy",
     L"Find best defence for black - more &thorough search\tright mouseclick",
     L"Знайти найкращий захист чорних - ретельніший пошук\tправа клавіша миші"},
    {CMD_STOP, L"&Zatrzymaj rozwiązywanie", L"&Stop solving", L"Зупинити розв'язування"},
    {CMD_SOLVE_SHOW_MAIN_VARIANT, L"Rozwiąż i pokaż cały &wariant główny\tAlt+F5 lub środkowy klawisz",
     L"Solve and show whole main &variant\tAlt+F5 or middle-click",
     L"Розв'язати і показати весь головний варіант\tAlt+F5 або середня клавіша"},
    {CMD_PAUSE, L"&Pauza (prawy klawisz)", L"&Pause (right click)", L"Пауза (права клавіша)"},
    {CMD_PAUSE_ONE_THREAD, L"Pauza &jednego wątku (prawy klawisz + ctrl)", L"&Pause one thread (right click + ctrl)",
     L"Пауза одного потоку (права клавіша + ctrl)"},
    {CMD_RESUME, L"&Wznów rozwiązywanie", L"&Resume solving", L"Відновити розв'язування"},
    {CMD_MOVE_BACK, L"&Cofnij ruch", L"&Move back", L"Скасувати хід"},
    {CMD_REDO_MOVE, L"&Ponów ruch", L"Re&do move", L"Повторити хід"},
    {CMD_MOVE_COMMENT, L"Dodaj/edytuj &komentarz do ostatniego ruchu\tprawy klawisz myszy",
     L"Add/edit &comment to last move\tright mouseclick",
     L"Додати/змінити коментар до останнього ходу\tправа клавіша миші"},
    // The plain arrows the window takes run these items as well as the accelerator table's
    // Ctrl+Shift+arrow, so either key a text names is one that works.
    {CMD_NEXT_PROBLEM, L"N&astępny problem\tStrzałka w prawo", L"&Next problem\tCtrl+Shift+Right arrow",
     L"Наступна проблема\tCtrl+Shift+стрілка вправо"},
    {CMD_PREVIOUS_PROBLEM, L"&Poprzedni problem\tStrzałka w lewo", L"&Previous problem\tLeft arrow",
     L"Попередня проблема\tстрілка вліво"},
    {CMD_NEW_PROBLEM, L"&Nowy problem\tCtrl+N", L"&New problem\tCtrl+N", L"Нова задача\tCtrl+N"},
    {CMD_FIRST_PROBLEM, L"Przejdź do p&ierwszego problemu\tCtrl+Home", L"Go to &first problem\tCtrl+Home",
     L"Перейти до першої задачі\tCtrl+Home"},
    {CMD_LAST_PROBLEM, L"Przejdź do &ostatniego problemu\tCtrl+End", L"Go to &last problem\tCtrl+End",
     L"Перейти до останньої задачі\tCtrl+End"},
    {CMD_HISTORY_BACK, L"Przejdź do poprzednio oglądanego problemu\tCtrl Minus",
     L"Go to previously viewed problem\tCtrl Minus", L"Перейти до попередньо переглянутої задачі\tCtrl Minus"},
    {CMD_HISTORY_FORWARD, L"Powrót z Ctrl-Minus\tCtrl Plus", L"Return from Ctrl-Minus\tCtrl Plus",
     L"Повернутися після Ctrl-Minus\tCtrl Plus"},
    {CMD_ADD_TAG, L"Dodaj tag do problemu...\tCtrl+T", L"Add tag to the problem...\tCtrl+T",
     L"Додати мітку до задачі...\tCtrl+T"},
    {CMD_REMOVE_TAG, L"Usuń tag z bieżącego problemu...\tCtrl+Shift+T",
     L"Remove tag from current problem...\tCtrl+Shift+T", L"Видалити мітку з поточної задачі...\tCtrl+Shift+T"},
    {CMD_APPEND_TAGS, L"Dołącz zestaw tagów z innego pliku .cp...", L"Append set of tags from other .cp file...",
     L"Додати набір міток з іншого файлу .cp..."},
    {CMD_FIND, L"Znajdź problem...\tCtrl+F", L"Find problem...\tCtrl+F", L"Знайти задачу...\tCtrl+F"},
    {CMD_FIND_NEXT, L"Znajdź następny\tF3", L"Find next\tF3", L"Знайти наступну\tF3"},
    {CMD_FIND_PREVIOUS, L"Znajdź poprzedni\tShift+F3", L"Find previous\tShift+F3", L"Знайти попередню\tShift+F3"},
    {CMD_SELECT_NUMBER, L"Wybierz numer problemu...\tCtrl+G", L"Select problem number...\tCtrl+G",
     L"Вибрати номер задачі...\tCtrl+G"},
    {CMD_SELECT_FROM_LIST, L"Wybierz problem z listy...\tCtrl+Shift+G", L"Select problem from list...\tCtrl+Shift+G",
     L"Вибрати задачу зі списку...\tCtrl+Shift+G"},
    {CMD_FIND_SIMILAR, L"Znajdź podobne pozycje", L"Find similar positions", L"Знайти схожі позиції"},
    // View
    {CMD_ROTATE_BOARD, L"&Obróć widok szachownicy", L"&Rotate chessboard view", L"Повернути шахову дошку"},
    // No key enlarges the panel (Ctrl+Z undoes the last change): no shortcut is shown.
    {CMD_PROGRESS_AREA_SIZE, L"&Powiększ/zmniejsz informację o postępie", L"&Enlarge/minimize progress information area",
     L"Збільшити/зменшити інформацію про прогрес"},
    // Variant
    {CMD_SAVE_MAIN_VARIANT, L"Zapisz ruchy jako wariant główny", L"Save moves as main variant",
     L"Зберегти ходи як головний варіант"},
    {CMD_SAVE_VARIANT, L"Zapisz ruchy jako wariant...", L"Save moves as variant...", L"Зберегти ходи як варіант..."},
    {CMD_SHOW_MAIN_VARIANT, L"Pokaż wariant główny", L"Show main variant", L"Показати головний варіант"},
    {CMD_SHOW_VARIANT, L"Pokaż wariant...", L"Show variant...", L"Показати варіант..."},
    {CMD_ANIMATE_MAIN_VARIANT, L"Animuj wariant główny", L"Animate main variant", L"Анімувати головний варіант"},
    {CMD_ANIMATE_VARIANT, L"Animuj wariant...", L"Animate variant...", L"Анімувати варіант..."},
    {CMD_STOP_VARIANT_ANIMATION, L"Zatrzymaj animację wariantu", L"Stop variant animation",
     L"Зупинити анімацію варіанту"},
    {CMD_REMOVE_VARIANT, L"Usuń wariant...", L"Remove variant...", L"Видалити варіант..."},
    // Advanced
    {CMD_HEURISTICS_AND_SOLVE, L"Wybierz &heurystyki i znajdź rozwiązanie\tCtrl+F5",
     L"Select &heuristics and find solution\tCtrl+F5", L"Вибрати евристики і знайти розв'язок\tCtrl+F5"},
    {CMD_HEURISTICS_AND_ALL_SOLUTIONS, L"Wybierz h&eurystyki i znajdź wszystkie rozwiązania\tShift+Ctrl+F5",
     L"Select &heuristics and find all solutions\tShift+Ctrl+F5",
     L"Вибрати евристики і знайти всі розв'язки\tShift+Ctrl+F5"},
    {CMD_SORT_INDICATIONS, L"Wskazówki &sortowania...\tCtrl+W", L"Sort &indications...\tCtrl+W",
     L"Вказівки сортування...\tCtrl+W"},
    {CMD_OPTIONS, L"&Opcje", L"&Options", L"Параметри"},
    {CMD_SAVE_TEMP_REGISTER, L"Zapisz rejestr tymczasowy bieżącego problemu",
     L"Save temporary register of current problem", L"Зберегти тимчасовий реєстр поточної задачі"},
    {CMD_SAVE_TEMP_REGISTER_AS, L"Zapisz rejestr tymczasowy bieżącego problemu jako...",
     L"Save temporary register of current problem as...", L"Зберегти тимчасовий реєстр поточної задачі як..."},
    {CMD_READ_TEMP_REGISTER, L"Wczytaj rejestr tymczasowy bieżącego problemu z domyślnego pliku",
     L"Read temporary register of current problem from default file",
     L"Прочитати тимчасовий реєстр поточної задачі з файлу за замовчуванням"},
    {CMD_READ_TEMP_REGISTER_FROM, L"Wczytaj rejestr tymczasowy z pliku...", L"Read temporary register from file...",
     L"Прочитати тимчасовий реєстр з файлу..."},
    {CMD_CLEAR_TEMP_REGISTER, L"Wyczyść rejestr tymczasowy bieżącego problemu",
     L"Clear temporary register of current problem", L"Очистити тимчасовий реєстр поточної задачі"},
    {CMD_SKIP_FIRST_MOVE, L"Zaniechaj analizy bieżącego ruchu i przejdź do &następnego",
     L"Skip analysis of current move and go to the &next one",
     L"Припиніть поточний аналіз трафіку та перейдіть до наступного"},
    {CMD_POSITION_ID, L"Wyświetl &identyfikator bieżącej pozycji i skopiuj go do schowka",
     L"Display &id of current position and copy it to clipboard",
     L"Показати ідентифікатор поточної позиції і скопіювати його до буфера"},
    {CMD_REGRESSION_TEST, L"Uruchom test regresyjny (rozwiąż wszystkie problemy w bieżącym pliku)",
     L"Run regression test (solve all problems in the current file)",
     L"Запустити регресійний тест (розв'язати всі задачі поточного файлу)"},
    {CMD_QUICK_REGRESSION_TEST,
     L"Uruchom szybki test regresyjny (rozwiązuj pojedynczy problem nie dłużej niż 64 sek.)",
     L"Run quick regression test (solve single problem for no longer than 64 sec.)",
     L"Запустити швидкий регресійний тест (розв'язувати одну задачу не довше 64 сек.)"},
    {CMD_GLOBAL_REGISTER_STATUS, L"Wyświetl bieżący stan rejestru globalnego (dane przeliczone w pamięci)",
     L"Display current status of global register (precalculated data in memory)",
     L"Показати поточний стан глобального реєстру (попередньо обчислені дані в пам'яті)"},
    // "precalulcated" is the item's own spelling, kept as users and their notes know it.
    {CMD_VERIFY_PRECALC_FILES, L"Sprawdź pliki danych przeliczonych (rejestr globalny) na dysku",
     L"Verify files of precalulcated data (global register) on disk",
     L"Перевірити файли попередньо обчислених даних (глобальний реєстр) на диску"},
    {CMD_VERIFY_PRECALC_FILES_RESUME, L"Sprawdź pliki danych przeliczonych na dysku - wznów od bieżącego typu pozycji",
     L"Verify files of precalulcated data on disk - resume from cur.pos.type",
     L"Перевірити файли попередньо обчислених даних на диску - продовжити з поточного типу позиції"},
    {CMD_MAX_MATE_NEXT, L"Wskaż &max #n dla pozycji tego typu + następna pozycja\tCtrl+M",
     L"Show &max #n for positions of this type + next position\tCtrl+M",
     L"Вкажіть max #n для позицій цього типу + наступна позиція\tCtrl+M"},
    // The item's own text names Ctrl+M, as the item above it does; the accelerator table runs this
    // item with Ctrl+Shift+M.
    {CMD_MAX_MATE_PREVIOUS, L"Wskaż max #n dla pozycji tego typu - poprzednia pozycja\tCtrl+M",
     L"Show max #n for positions of this type - previous position\tCtrl+M",
     L"Вкажіть max #n для позицій цього типу - попередня позиція\tCtrl+M"},
    {CMD_POSITION_INFORMATION, L"&Informacje o pozycji\tCtrl+I", L"&Information about position\tCtrl+I",
     L"Інформація про позицію\tCtrl+I"},
    {CMD_PASTE_POSITION_BY_INDEX, L"Wklej pozycję tego typu według indeksu", L"Paste position of this type by index",
     L"Вставити позицію цього типу за індексом"},
    {CMD_PREVIOUS_POSITION_OF_TYPE, L"Poprzednia pozycja tego typu\tShift+Ctrl+P",
     L"Previous position of this type\tShift+Ctrl+P", L"Попередня позиція цього типу\tShift+Ctrl+P"},
    {CMD_NEXT_POSITION_OF_TYPE, L"Następna pozycja tego typu\tShift+Ctrl+N", L"Next position of this type\tShift+Ctrl+N",
     L"Наступна позиція цього типу\tShift+Ctrl+N"},
    {CMD_VERIFY_GENERATED_DATA, L"Sprawdź poprawność wygenerowanych danych przeliczonych (Nalimov) dla tego typu pozycji",
     L"Verify correctness of generated precalculated data (Nalimov) for this position type",
     L"Перевірити правильність згенерованих даних (Nalimov) для цього типу позиції"},
    {CMD_VERIFY_PARTIAL_DATA, L"Sprawdź poprawność częściowo wygenerowanych danych przeliczonych dla tego typu pozycji",
     L"Verify correctness of partially generated precalculated data for this position type",
     L"Перевірити правильність частково згенерованих даних для цього типу позиції"},
    {CMD_PRECALCULATE, L"&Przelicz dane (tablice Nalimova) dla tego typu pozycji",
     L"&Precalculate data (Nalimov tablebases) for this position type",
     L"Обчислити дані (таблиці Налимова) для цього типу позиції"},
    {CMD_CHECK_FEN_CODES_OF_FILE, L"Sprawdź, czy kody FEN z wybranego pliku (dowolny format tekstowy) są w bieżącym pliku...",
     L"Check if FEN codes from selected file (any text format) exist in the current file...",
     L"Перевірити, чи коди FEN з вибраного файлу (будь-який текстовий формат) є в поточному файлі..."},
    // Priority
    {CMD_PRIORITY_HIGH, L"&Wysoki", L"&High", L"Високий"},
    {CMD_PRIORITY_ABOVE_NORMAL, L"&Powyżej normalnego", L"&Above normal", L"Вище звичайного"},
    {CMD_PRIORITY_NORMAL, L"&Normalny", L"&Normal", L"Звичайний"},
    {CMD_PRIORITY_BELOW_NORMAL, L"Poniżej &normalnego (zalecany)", L"&Below normal (recommended)",
     L"Нижче звичайного (рекомендовано)"},
    {CMD_PRIORITY_LOW, L"&Niski", L"&Low", L"Низький"},
    // Help
    {CMD_MANUAL, L"Otwórz &instrukcję (szybki start)", L"Open &manual (quick start)",
     L"Відкрити інструкцію (швидкий старт)"},
    {CMD_README, L"&Otwórz readme.txt", L"&Open readme.txt", L"Відкрити readme.txt"},
    {CMD_ABOUT, L"&O programie", L"&About", L"Про програму"},
    {CMD_THREADS, L"&Wątki...", L"&Threads...", L"Потоки..."},
    // Popup 105 (notification-area icon)
    {CMD_TRAY_SHOW, L"Pokaż program", L"Show program", L"Покажіть програму"},
    {CMD_TRAY_CLOSE, L"Zakończ", L"Close program", L"Закінчити"},
    // Popup 110 (first moves of the analysis)
    {CMD_ANALYSIS_COPY_POSITION, L"Kopiuj pozycję do schowka", L"Copy position to clipboard",
     L"Копіювати позицію до буфера"},
    {CMD_ANALYSIS_COPY_FEN, L"Kopiuj FEN pozycji do schowka", L"Copy FEN of the position to clipboard",
     L"Копіювати FEN позиції до буфера"},
    {CMD_ANALYSIS_NEW_INSTANCE, L"Wyświetl pozycję w nowej instancji programu",
     L"Display position in new instance of program", L"Показати позицію в новому екземплярі програми"},
    {CMD_ANALYSIS_MOVE_TO_END, L"Przesuń bieżący ruch na koniec analizy",
     L"Shift current move to be analyzed as the last one", L"Перемістіть поточний хід до кінця аналізу"},
    {CMD_ANALYSIS_SWAP_WITH_NEXT, L"Zamień kolejność analizy z następnym ruchem",
     L"Swap order of analysis with the next move", L"Поміняйте порядок аналізу на наступний хід"},
    {CMD_ANALYSIS_SKIP_MOVE, L"Przejdź do analizy następnego ruchu", L"Skip to analysis of next move",
     L"Приступайте до аналізу свого наступного ходу"},
    // Popup 115 (variants), besides the items it shares with the Variant menu
    {CMD_RENAME_VARIANT, L"Zmień nazwę tego wariantu...", L"Rename this variant...", L"Перейменувати цей варіант..."},
    // Popup 117 (move comment)
    {CMD_MOVE_COMMENT_POPUP, L"Dodaj/edytuj komentarz do tego ruchu", L"Add/edit comment to to this move",
     L"Додати/змінити коментар до цього ходу"},
    // Popup 118 (description link)
    {CMD_LINK_OPEN, L"Otwórz stronę w domyślnej przeglądarce", L"Open page in default browser",
     L"Відкрити сторінку в браузері за замовчуванням"},
    {CMD_LINK_COPY, L"Kopiuj adres do schowka", L"Copy address to clipboard", L"Копіювати адресу до буфера"},
    {CMD_EDIT_DESCRIPTION, L"Edytuj opis problemu...", L"Edit problem description...", L"Змінити опис задачі..."},
};

// Popup 115 words some of the items it shares with the Variant menu its own
// way; the others keep the Variant menu's texts.
const TMenuText kVariantPopupWording[] = {
    {CMD_SAVE_MAIN_VARIANT, L"Zapisz jako wariant główny", L"Save as main variant", L"Зберегти як головний варіант"},
    {CMD_SAVE_VARIANT, L"Zapisz wariant jako...", L"Save variant as...", L"Зберегти варіант як..."},
    {CMD_ANIMATE_MAIN_VARIANT, L"Animuj wariant główny (ruch po ruchu)", L"Animate main variant (move by move)",
     L"Анімувати головний варіант (хід за ходом)"},
    {CMD_STOP_VARIANT_ANIMATION, L"Zatrzymaj animację wariantu", L"Stop animating variant",
     L"Зупинити анімацію варіанту"},
};

// In all these layouts the order is the order on screen. An id must have a row in kItems to
// appear: BuildMenu leaves out an id without text and gives no message.
const int kFileLayout[] = {CMD_NEW_FILE, CMD_OPEN_DEFAULT_FILE, CMD_OPEN_SAMPLE_FILE, CMD_OPEN_FILE, CMD_SAVE,
                           CMD_SAVE_AS, kSeparator, CMD_APPEND_PROBLEMS, CMD_REMOVE_PROBLEMS_OF_FILE, kSeparator,
                           CMD_EXIT};
// The FEN item is listed by its accelerator id, ACC_COPY_FEN; its row in kItems uses the same id,
// which is what lets the lookup succeed.
const int kPositionLayout[] = {
    CMD_COPY, CMD_COPY_NO_VARIANTS, CMD_COPY_NO_VARIANTS_NO_TAGS, ACC_COPY_FEN, CMD_COPY_FULL_FEN, CMD_PASTE,
    CMD_PASTE_MIRROR, kSeparator, CMD_ROTATE_POSITION, CMD_SWAP_COLOURS, CMD_SHIFT_LEFT, CMD_SHIFT_RIGHT,
    CMD_SHIFT_UP, CMD_SHIFT_DOWN, kSeparator, CMD_COPY_MOVES_SHORT, CMD_COPY_MOVES_FULL, CMD_COPY_VARIANTS_SHORT,
    CMD_COPY_VARIANTS_FULL, kSeparator, CMD_POSITION_SETTING, CMD_STIPULATION_UP, CMD_STIPULATION_DOWN,
    CMD_STIPULATION_UP10, CMD_STIPULATION_DOWN10, kSeparator, CMD_UNDO_CHANGE, CMD_REDO_CHANGE};
// The marker at the front makes the problem type submenu the first entry, at position 0, ahead of
// the first separator.
const int kProblemLayout[] = {
    kProblemTypeSubmenu, kSeparator, CMD_SOLVE, CMD_ALL_SOLUTIONS, CMD_BEST_DEFENCE, CMD_BEST_DEFENCE_THOROUGH,
    CMD_STOP, CMD_SOLVE_SHOW_MAIN_VARIANT, CMD_PAUSE, CMD_PAUSE_ONE_THREAD, CMD_RESUME, kSeparator, CMD_MOVE_BACK,
    CMD_REDO_MOVE, CMD_MOVE_COMMENT, kSeparator, CMD_NEXT_PROBLEM, CMD_PREVIOUS_PROBLEM, CMD_NEW_PROBLEM,
    CMD_FIRST_PROBLEM, CMD_LAST_PROBLEM, kSeparator, CMD_HISTORY_BACK, CMD_HISTORY_FORWARD, kSeparator, CMD_ADD_TAG,
    CMD_REMOVE_TAG, CMD_APPEND_TAGS, kSeparator, CMD_FIND, CMD_FIND_NEXT, CMD_FIND_PREVIOUS, CMD_SELECT_NUMBER,
    CMD_SELECT_FROM_LIST, CMD_FIND_SIMILAR};
// Reached from BuildMenu through kProblemTypeSubmenu. All three ids fall in a range of
// IsCheckItem, so the submenu consists of checkable items.
const int kProblemTypeLayout[] = {CMD_TYPE_DIRECT_MATE, CMD_TYPE_SELFMATE, CMD_TYPE_HELPMATE};
const int kViewLayout[] = {CMD_ROTATE_BOARD, CMD_PROGRESS_AREA_SIZE};
// kVariantPopupLayout repeats this order and adds the rename item before the last one. A command
// added here does not reach the popup by itself.
const int kVariantLayout[] = {CMD_SAVE_MAIN_VARIANT, CMD_SAVE_VARIANT,   kSeparator,
                              CMD_SHOW_MAIN_VARIANT, CMD_SHOW_VARIANT,   kSeparator,
                              CMD_ANIMATE_MAIN_VARIANT, CMD_ANIMATE_VARIANT, CMD_STOP_VARIANT_ANIMATION,
                              kSeparator,            CMD_REMOVE_VARIANT};
// A long list in which separators form the groups; an item moved across a kSeparator changes its
// group on screen but not its command, as handlers go by id and not by position.
const int kAdvancedLayout[] = {
    CMD_HEURISTICS_AND_SOLVE, CMD_HEURISTICS_AND_ALL_SOLUTIONS, CMD_SORT_INDICATIONS, kSeparator, CMD_OPTIONS,
    kSeparator, CMD_SAVE_TEMP_REGISTER, CMD_SAVE_TEMP_REGISTER_AS, CMD_READ_TEMP_REGISTER,
    CMD_READ_TEMP_REGISTER_FROM, CMD_CLEAR_TEMP_REGISTER, kSeparator, CMD_SKIP_FIRST_MOVE, CMD_POSITION_ID,
    kSeparator, CMD_REGRESSION_TEST, CMD_QUICK_REGRESSION_TEST, kSeparator, CMD_GLOBAL_REGISTER_STATUS,
    CMD_VERIFY_PRECALC_FILES, CMD_VERIFY_PRECALC_FILES_RESUME, CMD_MAX_MATE_NEXT, CMD_MAX_MATE_PREVIOUS,
    CMD_POSITION_INFORMATION, CMD_PASTE_POSITION_BY_INDEX, CMD_PREVIOUS_POSITION_OF_TYPE,
    CMD_NEXT_POSITION_OF_TYPE, kSeparator, CMD_VERIFY_GENERATED_DATA, CMD_VERIFY_PARTIAL_DATA, kSeparator,
    CMD_PRECALCULATE, kSeparator, CMD_CHECK_FEN_CODES_OF_FILE};
// Positions count from 0 and include the separator: the five priorities are 0 to 4, the separator
// 5 and the affinity submenu 6. FindAffinitySubmenu fetches the submenu by
// kAffinitySubmenuPosition, so an entry added or removed before it requires that constant to
// follow.
const int kPriorityLayout[] = {CMD_PRIORITY_HIGH,         CMD_PRIORITY_ABOVE_NORMAL, CMD_PRIORITY_NORMAL,
                               CMD_PRIORITY_BELOW_NORMAL, CMD_PRIORITY_LOW,          kSeparator,
                               kAffinitySubmenu};
const int kHelpLayout[] = {CMD_MANUAL, CMD_README, CMD_ABOUT, kSeparator, CMD_THREADS};
// Read by VariantPopupTexts and not by BuildMenu, which would give the shared items the Variant
// menu's wording. Each id here must have a row in kVariantPopupWording or kItems, because the
// lookup there is dereferenced without a test.
const int kVariantPopupLayout[] = {CMD_SAVE_MAIN_VARIANT,    CMD_SAVE_VARIANT,    kSeparator,
                                   CMD_SHOW_MAIN_VARIANT,    CMD_SHOW_VARIANT,    kSeparator,
                                   CMD_ANIMATE_MAIN_VARIANT, CMD_ANIMATE_VARIANT, CMD_STOP_VARIANT_ANIMATION,
                                   kSeparator,               CMD_RENAME_VARIANT,  CMD_REMOVE_VARIANT};
const int kTrayLayout[] = {CMD_TRAY_SHOW, kSeparator, CMD_TRAY_CLOSE};
// The last three items go from the mildest to the strongest change by position only; their numbers
// run the other way, 257, 256, 255.
const int kAnalysisLineLayout[] = {CMD_ANALYSIS_COPY_POSITION, CMD_ANALYSIS_COPY_FEN, CMD_ANALYSIS_NEW_INSTANCE,
                                   kSeparator, CMD_ANALYSIS_MOVE_TO_END, CMD_ANALYSIS_SWAP_WITH_NEXT,
                                   CMD_ANALYSIS_SKIP_MOVE};
const int kMoveCommentLayout[] = {CMD_MOVE_COMMENT_POPUP};
const int kDescriptionLinkLayout[] = {CMD_LINK_OPEN, CMD_LINK_COPY, CMD_EDIT_DESCRIPTION};

// Decides whether an item is created checkable. The kind is fixed when the wxMenuItem is made, and
// wxWidgets allows Check only on checkable items, so a command that is to carry a mark has to be
// covered here before its menu is built.
bool IsCheckItem(int id)
{
    // The first three ranges include both ends: 195 to 197, 200 to 204 and 285 to 287. The
    // affinity range excludes its end, so 2063 is checkable and 2064 is not. The tests rest on the
    // constants being consecutive, so renumbering one of them can drop an item or take in a
    // foreign command.
    return (id >= CMD_TYPE_DIRECT_MATE && id <= CMD_TYPE_HELPMATE) ||
           (id >= CMD_PRIORITY_HIGH && id <= CMD_PRIORITY_LOW) ||
           (id >= CMD_LANGUAGE_POLISH && id <= CMD_LANGUAGE_UKRAINIAN) ||
           (id >= CMD_AFFINITY_FIRST && id < CMD_AFFINITY_FIRST + kMaxAffinityProcessors);
}

// Where the menu bar being built takes its item images from.
const TMenuBitmapSource* g_bitmaps = nullptr;

// Adds one command to a menu, with its label made safe for the toolkit's parser by ToMenuLabel.
// The image is optional: it needs a source set by CreateMainMenuBar, a command that is not
// checkable, a number from MenuItemBitmapId and a bitmap that loaded.
void AppendItem(wxMenu* menu, int id, const wchar_t* label)
{
    // Created on the heap and released by the menu, which owns the item once it has been appended.
    // The empty string is the help text.
    auto* item = new wxMenuItem(menu, id, ToMenuLabel(label), wxEmptyString,
                                IsCheckItem(id) ? wxITEM_CHECK : wxITEM_NORMAL);
    // The toolkit takes an item's image only before the item joins its menu.
    if (g_bitmaps && *g_bitmaps && !IsCheckItem(id))
        if (const int bitmapId = MenuItemBitmapId(id)) {
            // The source is called once for each item with an image, so commands that share a
            // picture, such as CMD_STOP and CMD_PAUSE, ask for the same id repeatedly.
            const wxBitmap bitmap = (*g_bitmaps)(bitmapId);
            // A bitmap that is not OK leaves the item with text alone; a missing image file does
            // not keep the menu from being built.
            if (bitmap.IsOk())
                item->SetBitmap(bitmap);
        }
    menu->Append(item);
}

// Turns a layout into a new menu that belongs to the caller until it is attached to a menu bar or
// a parent menu. The markers are tested first and the rest is treated as command ids. It calls
// itself for the problem type submenu, whose layout holds no marker, so the nesting ends there.
wxMenu* BuildMenu(std::span<const int> layout)
{
    auto* menu = new wxMenu;
    for (int id : layout) {
        if (id == kSeparator) {
            menu->AppendSeparator();
        } else if (id == kProblemTypeSubmenu) {
            // The array converts to a span that carries its length, so the layouts need no end
            // marker and can change size freely.
            wxMenu* sub = BuildMenu(kProblemTypeLayout);
            menu->AppendSubMenu(sub, ToMenuLabel(kProblemTypeTitle.polish));
        } else if (id == kAffinitySubmenu) {
            // The submenu gets an item for processor 0 only. Items for further processors have to
            // be added to the submenu later, and FindAffinitySubmenu gives access to it for that.
            auto* sub = new wxMenu;
            AppendItem(sub, CMD_AFFINITY_FIRST, AffinityItemText(0).c_str());
            menu->AppendSubMenu(sub, ToMenuLabel(kAffinityTitle.polish));
        } else if (const TMenuText* text = FindMenuText(id)) {
            // The Polish text is used whatever the current language is; another language takes a
            // relabelling pass after the menu has been built.
            AppendItem(menu, id, text->polish);
        }
    }
    return menu;
}

} // namespace

// The rows cover the commands of the menu bar and the popups, including those in the problem type
// submenu. Not among them are the top titles, the two submenu titles, the language and processor
// items and the popup's own wordings, so a relabelling pass over this list alone does not reach
// those.
const std::vector<TMenuText>& MenuItemTexts()
{
    return kItems;
}

// Returns the row for a command, or null if it has none, as for 0, the markers and most ACC_ ids.
// The pointer stays valid for the life of kItems, whose rows are constant and do not move.
const TMenuText* FindMenuText(int id)
{
    // The index is filled at the first call and not renewed. That call has to come after kItems
    // has been constructed, so it must not be made from the initialiser of a global in another
    // file, where the list may still be empty.
    static const std::map<int, const TMenuText*> index = [] {
        std::map<int, const TMenuText*> m;
        // emplace keeps the row that is already there, so with two rows for one id the first would
        // win. The popup's different wordings for shared ids therefore need a table of their own:
        // appended to kItems they would be ignored.
        for (const TMenuText& t : kItems)
            m.emplace(t.id, &t);
        return m;
    }();
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

// 0 selects Polish and 2 Ukrainian; 1 and every other value, negative ones included, fall through
// to English. No language number is an error. For a separator row of VariantPopupTexts the result
// is null, since its three texts are null.
const wchar_t* TextForLanguage(const TMenuText& text, std::int32_t languageId)
{
    if (languageId == 0)
        return text.polish;
    if (languageId == 2)
        return text.ukrainian;
    return text.english;
}

// A position past the end gives the last title instead of reading outside the array. The language
// menu stands right after the titled ones, so asking for its position yields the Help title; a
// relabelling loop has to stop at kRelabelledTopMenus.
const TMenuText& TopMenuTitle(std::size_t position)
{
    return kTopTitles[std::min(position, kRelabelledTopMenus - 1)];
}

const TMenuText& ProblemTypeSubmenuTitle()
{
    return kProblemTypeTitle;
}

const TMenuText& AffinitySubmenuTitle()
{
    return kAffinityTitle;
}

// Makes a table text fit for a wxWidgets label. The toolkit reads what follows a tab as a shortcut
// and would bind it, although some texts have words there, such as "right mouseclick". Replacing
// the tab with six spaces leaves the shortcut as plain text and the binding to the accelerator
// table: "Copy\tCtrl+C" becomes "Copy      Ctrl+C".
wxString ToMenuLabel(const wchar_t* text)
{
    // A null text becomes an empty label, because constructing a std::wstring from a null pointer
    // is undefined.
    std::wstring label = text ? text : L"";
    const auto tab = label.find(L'\t');
    // Only the first tab is replaced; a second one in a text would still reach the toolkit as a
    // shortcut mark.
    if (tab != std::wstring::npos)
        label.replace(tab, 1, L"      ");
    return wxString(label);
}

// The number is the zero-based processor index, so the first item reads "Procesor 0". The text
// takes no language and is the same in all three.
std::wstring AffinityItemText(int processor)
{
    return L"Procesor " + std::to_wstring(processor);
}

// Returns the image for a menu command, or 0 for none; 0 is free for this because the bitmap
// numbers start at 320. Related commands share a picture. The cases name menu ids, so an
// accelerator twin such as ACC_SOLVE gets 0.
int MenuItemBitmapId(int command)
{
    switch (command) {
    case CMD_SOLVE:
    case CMD_ALL_SOLUTIONS:
    case CMD_HEURISTICS_AND_SOLVE:
    case CMD_HEURISTICS_AND_ALL_SOLUTIONS: return BMP_MENU_SOLVE;
    case CMD_STOP:
    case CMD_PAUSE:
    case CMD_PAUSE_ONE_THREAD: return BMP_MENU_STOP;
    case CMD_BEST_DEFENCE:
    case CMD_BEST_DEFENCE_THOROUGH: return BMP_MENU_BEST_DEFENCE;
    case CMD_ROTATE_BOARD: return BMP_MENU_ROTATE_BOARD;
    case CMD_POSITION_SETTING: return BMP_MENU_POSITION_SETTING;
    case CMD_SAVE: return BMP_MENU_SAVE;
    case CMD_NEXT_PROBLEM: return BMP_MENU_NEXT_PROBLEM;
    case CMD_PREVIOUS_PROBLEM: return BMP_MENU_PREVIOUS_PROBLEM;
    // The one case that borrows an image from outside the BMP_MENU_ set.
    case CMD_THREADS: return BMP_PEEKED_THREAD;
    case CMD_OPTIONS: return BMP_MENU_OPTIONS;
    case CMD_SAVE_MAIN_VARIANT: return BMP_MENU_SAVE_VARIANT;
    case CMD_RESUME: return BMP_MENU_RESUME;
    case CMD_MOVE_BACK: return BMP_MENU_MOVE_BACK;
    case CMD_REDO_MOVE: return BMP_MENU_REDO_MOVE;
    case CMD_ADD_TAG: return BMP_MENU_TAG;
    default: return 0;
    }
}

// Builds the complete bar: the titled menus in the order of kTopTitles, then the language menu.
// The caller gets a new bar that owns its menus, and normally passes it on to a frame. The image
// source is used during this call only and need not outlive it.
wxMenuBar* CreateMainMenuBar(const TMenuBitmapSource& bitmaps)
{
    // Sets the shared image source for the length of this function. The destructor clears it on
    // every way out, an exception included, so that g_bitmaps does not keep pointing at the
    // caller's object and popups built later come out without images.
    struct TSourceScope {
        explicit TSourceScope(const TMenuBitmapSource* source) { g_bitmaps = source; }
        // Resets to null and not to a former value, so a call nested inside another would leave
        // the outer one without images for its remaining items.
        ~TSourceScope() { g_bitmaps = nullptr; }
    } scope(&bitmaps);
    // In the order of kTopTitles.
    const std::span<const int> layouts[kRelabelledTopMenus] = {kFileLayout,    kPositionLayout, kProblemLayout,
                                                               kViewLayout,    kVariantLayout,  kAdvancedLayout,
                                                               kPriorityLayout, kHelpLayout};
    auto* bar = new wxMenuBar;
    // Title and layout are joined by index alone. Index 6 is the priority menu in both arrays, and
    // FindAffinitySubmenu looks for it at kPriorityMenuPosition, so reordering the menus means
    // changing both arrays and that constant together.
    for (std::size_t i = 0; i < kRelabelledTopMenus; ++i)
        bar->Append(BuildMenu(layouts[i]), ToMenuLabel(kTopTitles[i].polish));
    // Appended last, so that it does not shift the positions TopMenuTitle counts by. Each language
    // is named in its own words, which stay put when the other labels change.
    auto* language = new wxMenu;
    AppendItem(language, CMD_LANGUAGE_POLISH, L"&Polski");
    AppendItem(language, CMD_LANGUAGE_ENGLISH, L"&English");
    AppendItem(language, CMD_LANGUAGE_UKRAINIAN, L"Українськ&а");
    bar->Append(language, ToMenuLabel(kLanguageTitle));
    return bar;
}

// Creates a popup by its menu id. A new menu is built on each call and belongs to the caller, who
// has to delete it after use. The items carry Polish labels and no images, as no image source is
// set at this time.
wxMenu* CreatePopupMenuById(int menuId)
{
    switch (menuId) {
    case MENU_TRAY:
        return BuildMenu(kTrayLayout);
    case MENU_ANALYSIS_LINE:
        return BuildMenu(kAnalysisLineLayout);
    case MENU_VARIANTS: {
        auto* menu = new wxMenu;
        // Takes texts and separators from the same list a relabelling pass can use, so row n of
        // the list and item n of the menu belong together.
        for (const TMenuText& t : VariantPopupTexts()) {
            if (t.id == kSeparator)
                menu->AppendSeparator();
            else
                AppendItem(menu, t.id, t.polish);
        }
        return menu;
    }
    case MENU_MOVE_COMMENT:
        return BuildMenu(kMoveCommentLayout);
    case MENU_DESCRIPTION_LINK:
        return BuildMenu(kDescriptionLinkLayout);
    case MENU_STORED_VARIANTS: {
        // A placeholder that the variants popup replaces with one item per entry.
        auto* menu = new wxMenu;
        // A bare dash under the first entry id keeps the menu from being empty. It goes straight
        // to Append, since it has no row in the text table.
        menu->Append(CMD_STORED_VARIANT_FIRST, wxS("-"));
        return menu;
    }
    default:
        // An unknown id is not reported otherwise, so callers must test for null before showing
        // the menu. MENU_MAIN ends up here too.
        return nullptr;
    }
}

// Gives the variants popup row by row in screen order, separators included, so it can be matched
// with the menu by position. The list is put together at the first call and shared afterwards; its
// rows are copies that point at the same constant strings.
const std::vector<TMenuText>& VariantPopupTexts()
{
    static const std::vector<TMenuText> texts = [] {
        std::vector<TMenuText> list;
        for (int id : kVariantPopupLayout) {
            if (id == kSeparator) {
                // A separator row has id 0 and null texts. Code that walks the list must test the
                // id before it uses a text.
                list.push_back({kSeparator, nullptr, nullptr, nullptr});
                continue;
            }
            const auto own = std::find_if(std::begin(kVariantPopupWording), std::end(kVariantPopupWording),
                                          [id](const TMenuText& t) { return t.id == id; });
            // The popup's own wording goes before the general one: CMD_SAVE_VARIANT reads "Save
            // variant as..." here but "Save moves as variant..." in the menu bar, while
            // CMD_SHOW_VARIANT has no own row and keeps the text of kItems. An id with neither
            // would dereference null, so a new entry in kVariantPopupLayout needs its text first.
            list.push_back(own != std::end(kVariantPopupWording) ? *own : *FindMenuText(id));
        }
        return list;
    }();
    return texts;
}

// Finds the processor submenu by position, because it has no command id to search for. Each step
// is checked, and the result is null for a null bar, a bar or priority menu with too few entries,
// or an entry that is not a submenu. The submenu still belongs to the menu bar, so the caller may
// fill it but not delete it.
wxMenu* FindAffinitySubmenu(wxMenuBar* menuBar)
{
    // Position p exists only if the count is greater than p, hence the test with <=; asking
    // wxWidgets for a position out of range would trigger its assertion.
    if (!menuBar || menuBar->GetMenuCount() <= kPriorityMenuPosition)
        return nullptr;
    wxMenu* priority = menuBar->GetMenu(kPriorityMenuPosition);
    // The item count includes separators, as does the position in kPriorityLayout: with the
    // submenu at 6 the menu has to hold at least 7 entries.
    if (!priority || priority->GetMenuItemCount() <= kAffinitySubmenuPosition)
        return nullptr;
    wxMenuItem* item = priority->FindItemByPosition(kAffinitySubmenuPosition);
    return item ? item->GetSubMenu() : nullptr;
}

// Gives the keyboard shortcuts as a list, which CreateMainAcceleratorTable turns into the
// toolkit's table. Because ToMenuLabel takes the shortcuts out of the labels' reach, a key works
// only if it is listed here; a changed binding also needs the new key in the texts of kItems.
std::vector<wxAcceleratorEntry> MainAcceleratorEntries()
{
    // The members stand in the order in which the wxAcceleratorEntry constructor takes them, so a
    // row can be passed on as it is.
    struct Key {
        int flags;
        int key;
        int command;
    };
    constexpr int C = wxACCEL_CTRL;
    constexpr int CS = wxACCEL_CTRL | wxACCEL_SHIFT;
    // Some rows send an ACC_ id and others the menu's CMD_ id, as with Ctrl+F5; the command
    // handler has to cover exactly the ids that appear here. Letters are given as capitals without
    // implying Shift: Shift counts only through the flag, which separates Ctrl+G, a problem
    // number, from Ctrl+Shift+G, the list. The flags have to match too, so Ctrl+F5 does not also
    // trigger the plain F5 row.
    static const Key keys[] = {
        {C, 'C', ACC_COPY},
        {CS, 'C', ACC_COPY_FEN},
        {C, 'V', ACC_PASTE},
        {C, 'F', ACC_FIND},
        {C, 'G', ACC_SELECT_NUMBER},
        {CS, 'G', ACC_SELECT_FROM_LIST},
        {C, 'N', ACC_NEW_PROBLEM},
        {C, 'O', ACC_OPEN_FILE},
        {C, 'S', ACC_SAVE},
        {C, 'I', CMD_POSITION_INFORMATION},
        {CS, 'P', CMD_PREVIOUS_POSITION_OF_TYPE},
        {CS, 'N', CMD_NEXT_POSITION_OF_TYPE},
        {C, 'M', CMD_MAX_MATE_NEXT},
        {CS, 'M', CMD_MAX_MATE_PREVIOUS},
        {C, 'W', CMD_SORT_INDICATIONS},
        {C, 'L', CMD_SHIFT_LEFT},
        {C, 'R', CMD_SHIFT_RIGHT},
        {C, 'U', CMD_SHIFT_UP},
        {C, 'D', CMD_SHIFT_DOWN},
        {C, 'Z', CMD_UNDO_CHANGE},
        {C, 'Y', CMD_REDO_CHANGE},
        {wxACCEL_NORMAL, WXK_F3, ACC_FIND_NEXT},
        {wxACCEL_SHIFT, WXK_F3, ACC_FIND_PREVIOUS},
        {wxACCEL_NORMAL, WXK_F5, ACC_SOLVE},
        {wxACCEL_SHIFT, WXK_F5, ACC_ALL_SOLUTIONS},
        {C, WXK_F5, CMD_HEURISTICS_AND_SOLVE},
        {CS, WXK_F5, CMD_HEURISTICS_AND_ALL_SOLUTIONS},
        {wxACCEL_ALT, WXK_F5, ACC_SOLVE_SHOW_MAIN_VARIANT},
        {C, WXK_HOME, ACC_FIRST_PROBLEM},
        {C, WXK_END, ACC_LAST_PROBLEM},
        {CS, 'D', ACC_DOUBTFUL_CHECK},
        {CS, WXK_RIGHT, CMD_NEXT_PROBLEM},
        {CS, WXK_LEFT, CMD_PREVIOUS_PROBLEM},
        {C, 'T', CMD_ADD_TAG},
        {CS, 'T', CMD_REMOVE_TAG},
        {C, '-', CMD_HISTORY_BACK},
        {C, '=', CMD_HISTORY_FORWARD}, // the key that carries "+"
    };
    std::vector<wxAcceleratorEntry> entries;
    // Reserves room for all rows at once, so the loop adds them without moving the vector.
    entries.reserve(std::size(keys));
    for (const Key& k : keys)
        entries.emplace_back(k.flags, k.key, k.command);
    return entries;
}

// Makes a new table object on each call. It has to be set on a window before its keys take effect;
// building it alone binds nothing.
wxAcceleratorTable CreateMainAcceleratorTable()
{
    const auto entries = MainAcceleratorEntries();
    // The constructor wants an int count and a pointer to the first entry. The vector is a named
    // local so that the entries still exist while the table is being built from them.
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

} // namespace res
