// The main window's side of the ranking: opening it, and keeping it on the
// window's home and salary after every user action.
#include "main_window/ranking_window.h"
#include "main_window/tform1.h"

namespace brevanta {

void TForm1::OpenRanking() {
    if (Ranking == nullptr)
        Ranking = new RankingWindow(
            decimalSeparator_, [this](const PlaceKey& place) { PickTarget(place); }, reporter_, this, placesPath_);
    // Opened again, it reads the file again.
    Ranking->Forget();
    if (!Ranking->isVisible()) Ranking->PlaceBeside(*this);
    Ranking->show();
    Ranking->raise();
    Ranking->activateWindow();
}

bool TForm1::FollowRanking(const Deadline& action, bool report) noexcept {
    if (Ranking == nullptr || !Ranking->isVisible()) return true;
    try {
        const std::optional<PlaceKey> home = SideKey(0);
        if (!home) {
            Ranking->Clear();
            return true;
        }
        Ranking->Follow(Store, *home, SideKey(1), ParseSalary(), action);
        return true;
    } catch (const std::exception& error) {
        Ranking->Clear();
        if (!report) return true;
        Announcements->Cancel();
        reporter_.Report(error);
        return false;
    }
}

}  // namespace brevanta
