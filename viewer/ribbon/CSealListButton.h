#pragma once

// The ribbon's seal gallery: a button whose drop-down shows the user's seal library as
// thumbnails with their names, four to a row, rebuilt from the seal list every time it opens.
// Picking a thumbnail remembers its index and sends the button's command (the seal command).

#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QToolButton>
#include <functional>
#include <vector>

#include "PlatformTypes.h"

class QListWidget;
class QMenu;

namespace kolta {
namespace viewer {
namespace ribbon {

class CSealListButton : public QToolButton {
public:
    static constexpr int kPictureBox = 64;
    static constexpr int kColumns = 4;

    // Reads the seal list and fills the gallery ("Test" without picture when the list is empty).
    // command gets the button's id when an item is picked.
    CSealListButton(UINT id, QWidget* parent, std::function<void(UINT)> command);
    ~CSealListButton() override;

    // Empties the gallery, reads the seal list again, fills the gallery and measures the labels;
    // the drop-down calls it as it opens.
    void OnShowPopupMenu();
    void Clear();
    bool IsItemMenuLook() const { return m_bMenuLook; }
    // One item: the picture size (the strip's), its height grown by the tallest label and 2.
    QSize GetIconSize() const;
    // The index of the item picked last; -1 before any.
    int GetLastSelectedItem() const { return m_nLastSelected; }
    // Copies the gallery of another seal gallery.
    void CopyFrom(const CSealListButton& other);

    const std::vector<QPixmap>& Pictures() const { return m_pictures; }
    const QStringList& Labels() const { return m_labels; }
    QListWidget* Gallery() const { return m_pGallery; }
    QMenu* Popup() const { return m_pMenu; }
    // What a pick sends (the button's id).
    void SetCommand(std::function<void(UINT)> command) { m_command = std::move(command); }
    // Picks an item as a click in the drop-down does.
    void PickItem(int index);

private:
    void readSeals(bool atConstruction);
    void fill(const std::vector<std::wstring>& paths, const std::vector<std::wstring>& names);
    void measureLabels();
    void rebuildItems();

    std::vector<QPixmap> m_pictures;  // one thumbnail per seal
    QStringList m_labels;             // one name per item, also its tool-tip
    int m_nMarginHorz = 2;
    int m_nMarginVert = 2;
    bool m_bMenuLook = false;
    int m_nWidestLabel = 0;
    int m_nTallestLabel = 0;
    QSize m_pictureSize{0, 0};
    int m_nLastSelected = -1;
    UINT m_id;
    std::function<void(UINT)> m_command;
    QMenu* m_pMenu;
    QListWidget* m_pGallery;
};

}  // namespace ribbon
}  // namespace viewer
}  // namespace kolta
