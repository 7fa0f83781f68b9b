// GazetteerList: enabling, filling and following the list's selection.
#include "gui/GazetteerList.h"

#include "gui/GUIManager.h"
#include "gui/ListRows.h"

GazetteerList::GazetteerList(GUIManager& gui) : m_GUI(gui)
{
    // Slot 13 starts at 0, the same value SelectAnimal writes when no row holds the asked-for
    // animal.
    m_GUI.SetSelection(kSelectionSlot, 0);
}

void GazetteerList::Enable(bool enabled)
{
    m_bEnabled = enabled;
    // The list pointer and dialog index are cleared before the early return, so a disabled holder
    // keeps no stale pointer and each enabling looks the list box up again.
    m_pList = nullptr;
    m_iDialogIndex = -1;
    if (!enabled)
        return;
    m_pList = m_GUI.FindList(GUIManager::kListBoxType, kListName);
    if (const Widget* widget = m_GUI.FindItem(GUIManager::kListBoxType, kListName))
        m_iDialogIndex = widget->GetDialogIndex();
    if (m_pList && m_pSource)
        m_pSource->FillList(*m_pList);
}

void GazetteerList::Update()
{
    if (!m_bEnabled || !m_pList || !m_pSource || m_pList->GetSelectedRows().empty())
        return;
    // Only the first selected row counts; the source turns that row into the animal number that
    // slot 13 holds.
    m_GUI.SetSelection(kSelectionSlot, m_pSource->AnimalForRow(m_pList->GetSelectedRows().front()));
}

void GazetteerList::DialogClosed(int32_t dialogIndex)
{
    // Closing some other dialog leaves the holder enabled.
    if (m_bEnabled && m_pList && dialogIndex == m_iDialogIndex)
        Enable(false);
}

void GazetteerList::SelectAnimal(int32_t animal)
{
    if (!m_bEnabled || !m_pList || !m_pSource)
        return;
    const int32_t row = m_pSource->RowForAnimal(animal);
    m_pList->SetSelected(row >= 0 ? row : 0, true);
    // The slot names the animal (its sound and page), as the list's own selection does.
    m_GUI.SetSelection(kSelectionSlot, row >= 0 ? animal : 0);
}
